<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>qxPublicConfigNEWClass</name>
    <message>
        <source>The probe's settings could not be read. OK reads them again and sends nothing until they have been read.</source>
        <translation>未能读取探头的设置。按“确定”将重新读取，读取成功之前不会发送任何设置。</translation>
    </message>
</context>
<context>
    <name>qxPublicConfigNEW</name>
    <message>
        <source>The probe did not take the setting (%1); the settings after it were not sent.</source>
        <translation>探头未接受设置（%1），其后的设置未发送。</translation>
    </message>
    <message>
        <source>The probe's settings have been read. Check them and press OK to send them.</source>
        <translation>已读取探头的设置。请检查后按“确定”发送。</translation>
    </message>
    <message>
        <source>The probe's settings could not be read: nothing was sent.</source>
        <translation>未能读取探头的设置：未发送任何设置。</translation>
    </message>
</context>
<context>
    <name>qxSyncFreq</name>
    <message>
        <source>The probe's speed mode could not be read: the scan was not started.</source>
        <translation>未能读取探头的速度模式：未开始扫描。</translation>
    </message>
    <message>
        <source>The probe's speed mode could not be set back to %1!</source>
        <translation>未能将探头的速度模式恢复为 %1！</translation>
    </message>
    <message>
        <source>The probe answered no frequency: %1</source>
        <translation>探头返回的不是频率：%1</translation>
    </message>
    <message>
        <source>The scan was cancelled.</source>
        <translation>扫描已取消。</translation>
    </message>
    <message>
        <source>The scan took longer than %1 s and was stopped.</source>
        <translation>扫描超过 %1 秒，已停止。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>qxTintaro</name>
    <message>
        <source>The probe's firmware version could not be read, so the upgrade to use is unknown.</source>
        <translation>未能读取探头的固件版本，无法确定应使用的升级方式。</translation>
    </message>
    <message>
        <source>The daily log cannot be written: %1</source>
        <translation>无法写入日志文件：%1</translation>
    </message>
    <message>
        <source>A download into the probe's memory is running: the window closes when it has ended.</source>
        <translation>正在向探头存储器下载数据：下载结束后窗口将关闭。</translation>
    </message>
</context>
<context>
    <name>qxSerialPortSetting</name>
    <message>
        <source>The probe is busy with a running measurement: open the port when it has ended!</source>
        <translation>探头正在进行测量：请在测量结束后再打开串口！</translation>
    </message>
    <message>
        <source>%1 holds invalid values for %2; the built-in values are used.</source>
        <translation>%1 中 %2 的值无效，已使用默认值。</translation>
    </message>
</context>
<context>
    <name>ColourScanPage</name>
    <message>
        <source>The scan got no reading from the probe!</source>
        <translation>扫描未从探头得到任何测量值！</translation>
    </message>
    <message>
        <source>Part of the scan got no reading from the probe!</source>
        <translation>部分扫描未从探头得到测量值！</translation>
    </message>
    <message>
        <source>Export failed!</source>
        <translation>导出失败！</translation>
    </message>
</context>
</TS>
