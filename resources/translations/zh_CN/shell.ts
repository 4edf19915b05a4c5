<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QXCommandTool</name>
    <message>
        <source>QXCommandShell</source>
        <translation>命令窗口</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>Time out(ms)</source>
        <translation>超时时间(ms)</translation>
    </message>
    <message>
        <source>5000</source>
        <translation>5000</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空日志</translation>
    </message>
</context>
<context>
    <name>QXCommandTooler</name>
    <message>
        <source>is Waiting receive!</source>
        <translation>等待设备回复！</translation>
    </message>
    <message>
        <source>Command execution error time out!</source>
        <translation>命令执行超时！</translation>
    </message>
    <message>
        <source>Set display mode succeed!</source>
        <translation>设置测量模式成功！</translation>
    </message>
    <message>
        <source>Set display mode failed!</source>
        <translation>设置测量模式失败！</translation>
    </message>
    <message>
        <source>Set remote mode succeed!</source>
        <translation>设置远程模式成功！</translation>
    </message>
    <message>
        <source>Set remote mode failed!</source>
        <translation>设置远程模式失败！</translation>
    </message>
</context>
<context>
    <name>qxLogin</name>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Invalid password!</source>
        <translation>密码错误！</translation>
    </message>
</context>
<context>
    <name>qxNewFileName</name>
    <message>
        <source>File Name</source>
        <translation>新建文件</translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation>文件名：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The file name is empty!</source>
        <translation>文件名为空！</translation>
    </message>
</context>
<context>
    <name>qxPublicConfigNEW</name>
    <message>
        <source>The probe did not take the setting (%1); the settings after it were not sent.</source>
        <translation>探头未接受设置（%1），其后的设置未发送。</translation>
    </message>
    <message>
        <source>The probe&apos;s settings have been read. Check them and press OK to send them.</source>
        <translation>已读取探头的设置。请检查后按“确认”发送。</translation>
    </message>
    <message>
        <source>The probe&apos;s settings could not be read: nothing was sent.</source>
        <translation>未能读取探头的设置：未发送任何设置。</translation>
    </message>
    <message>
        <source>Reading the probe&apos;s settings...</source>
        <translation>正在读取探头的设置……</translation>
    </message>
    <message>
        <source>Command execution error!</source>
        <translation>命令执行错误！</translation>
    </message>
    <message>
        <source>Command execution error time out!</source>
        <translation>命令执行超时！</translation>
    </message>
</context>
<context>
    <name>qxPublicConfigNEWClass</name>
    <message>
        <source>The probe&apos;s settings could not be read. OK reads them again and sends nothing until they have been read.</source>
        <translation>未能读取探头的设置。按“确认”将重新读取，读取成功之前不会发送任何设置。</translation>
    </message>
    <message>
        <source>Paramenters Setting</source>
        <translation>测量模式</translation>
    </message>
    <message>
        <source>Sync.Mode</source>
        <translation>同步模式</translation>
    </message>
    <message>
        <source>Speed Mode</source>
        <translation>速度模式</translation>
    </message>
    <message>
        <source>Slow</source>
        <translation>慢速</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>快速</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Memory CH</source>
        <translation>通道号</translation>
    </message>
    <message>
        <source>Averaging Times</source>
        <translation>积分时间倍数</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常速度</translation>
    </message>
    <message>
        <source>Integration Time</source>
        <translation>帧数</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>qxShowPicture</name>
    <message>
        <source>qxShowPicture</source>
        <translation>qxShowPicture</translation>
    </message>
</context>
<context>
    <name>qxSyncFreq</name>
    <message>
        <source>The frequency sync window is scanning: cancel the scan there first!</source>
        <translation>频率同步窗口正在扫描：请先在那里取消扫描！</translation>
    </message>
    <message>
        <source>The probe&apos;s speed mode could not be read: the scan was not started.</source>
        <translation>未能读取探头的速度模式：未开始扫描。</translation>
    </message>
    <message>
        <source>The probe&apos;s speed mode could not be set back to %1!</source>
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
    <message>
        <source>qxSyncFreq</source>
        <translation>同步频率</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Freq. setting</source>
        <translation>设置频率</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; color:#ff6b6b;&quot;&gt;Please face the device to the screen before synchronizing&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; color:#ff6b6b;&quot;&gt;同步前，请确认设备与屏幕已放置好&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Scan freq.</source>
        <translation>扫描频率</translation>
    </message>
    <message>
        <source>Synchronize</source>
        <translation>同步</translation>
    </message>
    <message>
        <source>Actual freq.</source>
        <translation>实际频率</translation>
    </message>
    <message>
        <source>The range of frequency is 10-300 with two decimal places at most!</source>
        <translation>频率范围限制为10-300！</translation>
    </message>
    <message>
        <source>Serial port is not opened!</source>
        <translation>设备未连接！</translation>
    </message>
    <message>
        <source>Invalid scan settings: the step must be above 0, the range not negative and the readings at least 2!</source>
        <translation>扫描设置无效：步长须大于0，范围不能为负，测量次数至少为2！</translation>
    </message>
    <message>
        <source>Set display mode failed!</source>
        <translation>设置测量模式失败！</translation>
    </message>
    <message>
        <source>Set auto speed mode failed!</source>
        <translation>设置自动速度模式失败！</translation>
    </message>
    <message>
        <source>Set INT mode failed!</source>
        <translation>设置INT模式失败！</translation>
    </message>
    <message>
        <source>Mes failed!</source>
        <translation>测量失败！</translation>
    </message>
    <message>
        <source>Format error!</source>
        <translation>结果参数格式错误！</translation>
    </message>
    <message>
        <source>Set frequency failed!</source>
        <translation>设置频率失败！</translation>
    </message>
    <message>
        <source>The display mode changed during the reading: the reading was not kept.</source>
        <translation>读取期间测量模式已改变：未保留此读数。</translation>
    </message>
</context>
<context>
    <name>qxSystemConfig</name>
    <message>
        <source>Save successfully!</source>
        <translation>保存成功！</translation>
    </message>
    <message>
        <source>open file dialog</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Files (*.txt)</source>
        <translation>文件 (*.txt)</translation>
    </message>
</context>
<context>
    <name>qxSystemConfigClass</name>
    <message>
        <source>Port setting</source>
        <translation>端口设置</translation>
    </message>
    <message>
        <source>Baudrate</source>
        <translation>波特率</translation>
    </message>
    <message>
        <source>Data bits</source>
        <translation>数据位</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>奇偶校验</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>偶校验</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>奇校验</translation>
    </message>
    <message>
        <source>Stop bits</source>
        <translation>停止位</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>qxVersionInfo</name>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>PC Software Version</source>
        <translation>PC软件版本</translation>
    </message>
    <message>
        <source>VTR-2 Mcu Version</source>
        <translation>VTR-2 Mcu版本</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确认</translation>
    </message>
</context>
</TS>
