<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>FirmwareDialogBase</name>
    <message>
        <source>The probe is busy with another exchange, please try again in a moment!</source>
        <translation>探头正忙于其他通信，请稍后再试！</translation>
    </message>
    <message>
        <source>The upgrade is still running: the window closes when it has ended.</source>
        <translation>升级仍在进行：升级结束后窗口将自动关闭。</translation>
    </message>
    <message>
        <source>%1 is not firmware for this upgrade, which takes only .%2 files. Nothing was sent to the probe.</source>
        <translation>%1 不是此升级所用的固件，此升级只接受 .%2 文件。未向探头发送任何数据。</translation>
    </message>
    <message>
        <source>%1 is empty: it holds no firmware. Nothing was sent to the probe.</source>
        <translation>%1 是空文件，不含固件。未向探头发送任何数据。</translation>
    </message>
    <message>
        <source>%1 is too large: the firmware file must hold 1 to %2 bytes! Nothing was sent to the probe.</source>
        <translation>%1 过大：固件文件须为 1 至 %2 字节！未向探头发送任何数据。</translation>
    </message>
    <message>
        <source>Waiting for the probe&apos;s port to be free: the upgrade starts as soon as it is.</source>
        <translation>正在等待探头端口空闲：端口一空闲即开始升级。</translation>
    </message>
</context>
<context>
    <name>qxFirmwareUpgrade</name>
    <message>
        <source>File is Empty, Please select first!</source>
        <translation>文件名为空，请先选择文件！</translation>
    </message>
    <message>
        <source>Bin File not exist, Please check!</source>
        <translation>Bin文件不存在，请检查！</translation>
    </message>
    <message>
        <source>Upgrade File only by USB, Please check the COM!</source>
        <translation>请通过USB接口升级！</translation>
    </message>
    <message>
        <source>Please wait!</source>
        <translation>请稍候！</translation>
    </message>
    <message>
        <source>Upgrade success!</source>
        <translation>升级成功！</translation>
    </message>
    <message>
        <source>Upgrade Failed!, please reboot device and try again!</source>
        <translation>升级失败，请重启设备重试！</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>The firmware file must hold 1 to %1 bytes!</source>
        <translation>固件文件大小必须为 1 到 %1 字节！</translation>
    </message>
    <message>
        <source>The firmware file cannot be read!</source>
        <translation>无法读取固件文件！</translation>
    </message>
    <message>
        <source>The probe did not say its firmware version. If it is waiting in its boot loader (after a failed upgrade), choose the firmware file and click Upgrade in mode Manual to write it again.</source>
        <translation>探头未返回其固件版本。如果探头停在引导程序中（升级失败之后），请在“手动”模式下选择固件文件并点击“升级”，重新写入固件。</translation>
    </message>
    <message>
        <source>The probe&apos;s port could not be set to %1 baud: %2</source>
        <translation>探头端口无法设为 %1 波特：%2</translation>
    </message>
    <message>
        <source>The probe&apos;s port could not be put back on its line settings: %1</source>
        <translation>探头端口无法恢复原来的线路设置：%1</translation>
    </message>
    <message>
        <source>The upgrade has not started: the probe is as it was.</source>
        <translation>升级尚未开始：探头保持原样。</translation>
    </message>
    <message>
        <source>The probe did not confirm &quot;%1&quot;.</source>
        <translation>探头未确认“%1”。</translation>
    </message>
    <message>
        <source>The boot loader did not answer the handshake.</source>
        <translation>引导程序未响应握手。</translation>
    </message>
    <message>
        <source>The boot image cannot be read.</source>
        <translation>无法读取引导映像。</translation>
    </message>
    <message>
        <source>The boot loader did not echo byte %1 of %2 of the boot image.</source>
        <translation>引导程序未回送引导映像的第 %1 字节（共 %2 字节）。</translation>
    </message>
    <message>
        <source>The boot loader did not take the block count.</source>
        <translation>引导程序未接受块数。</translation>
    </message>
    <message>
        <source>The boot loader did not answer the start byte.</source>
        <translation>引导程序未响应起始字节。</translation>
    </message>
    <message>
        <source>The boot loader did not acknowledge block %1 of %2.</source>
        <translation>引导程序未确认第 %1 块（共 %2 块）。</translation>
    </message>
</context>
<context>
    <name>qxFirmwareUpgradeARMWidget</name>
    <message>
        <source>Firmware Upgrade</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Bin File</source>
        <translation>Bin文件</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Vtr2. Mcu Version</source>
        <translation>Vtr2. Mcu 版本</translation>
    </message>
    <message>
        <source>%p%</source>
        <translation>%p%</translation>
    </message>
</context>
<context>
    <name>qxFirmwareUpgradeArm</name>
    <message>
        <source>Bin File not exist, Please check!</source>
        <translation>Bin文件不存在，请检查！</translation>
    </message>
    <message>
        <source>Upgrade File only by USB, Please check the COM!</source>
        <translation>请通过USB接口升级！</translation>
    </message>
    <message>
        <source>Erase Phase %p%</source>
        <translation>擦除进度 %p%</translation>
    </message>
    <message>
        <source>Download Phase %p%</source>
        <translation>烧录进度  %p%</translation>
    </message>
    <message>
        <source>Upgrade successful !</source>
        <translation>升级成功！</translation>
    </message>
    <message>
        <source>Upgrade failed !</source>
        <translation>升级失败！</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot;font-size:10pt; &quot;&gt;Please follow the steps below in order to manually execute the following operations:&lt;/span&gt;&lt;/p&gt;&lt;p&gt;1. First, disconnect the power supply for VT2.&lt;/p&gt;&lt;p&gt;2. Then, hold down the zero adjustment button and keep it pressed.&lt;/p&gt;&lt;p&gt;3. Next, reconnect the power supply.&lt;/p&gt;&lt;p&gt;4. After 8 seconds, release the zero adjustment button.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot;font-size:10pt; &quot;&gt;请按顺序手动执行以下操作:&lt;/span&gt;&lt;/p&gt;&lt;p&gt;1. 先断开VTR2电源.&lt;/p&gt;&lt;p&gt;2. 然后按住校零键并保持.&lt;/p&gt;&lt;p&gt;3. 再连接电源.&lt;/p&gt;&lt;p&gt;4. 8秒后松开校零键.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>The upgrade tool cannot be started: %1</source>
        <translation>无法启动升级工具：%1</translation>
    </message>
    <message>
        <source>The upgrade tool stopped answering.</source>
        <translation>升级工具无响应。</translation>
    </message>
    <message>
        <source>The firmware file cannot be read!</source>
        <translation>无法读取固件文件！</translation>
    </message>
    <message>
        <source>%1 is not a valid DfuSe file: %2. Nothing was sent to the probe.</source>
        <translation>%1 不是有效的 DfuSe 文件：%2。未向探头发送任何内容。</translation>
    </message>
    <message>
        <source>the file is too short</source>
        <translation>文件太短</translation>
    </message>
    <message>
        <source>it does not begin with the DfuSe prefix</source>
        <translation>文件开头没有 DfuSe 前缀</translation>
    </message>
    <message>
        <source>it has no DFU suffix</source>
        <translation>文件没有 DFU 后缀</translation>
    </message>
    <message>
        <source>its CRC does not match its content (the file is damaged)</source>
        <translation>CRC 校验与文件内容不符（文件已损坏）</translation>
    </message>
    <message>
        <source>its image size does not match the file</source>
        <translation>映像大小与文件不符</translation>
    </message>
    <message>
        <source>one of its targets is damaged</source>
        <translation>其中一个目标已损坏</translation>
    </message>
    <message>
        <source>it holds no firmware to write</source>
        <translation>文件中没有可写入的固件</translation>
    </message>
    <message>
        <source>No device was written: the upgrade tool only checked the firmware file. The probe&apos;s firmware is as it was.</source>
        <translation>未写入任何设备：升级工具只检查了固件文件。探头的固件保持不变。</translation>
    </message>
</context>
<context>
    <name>qxFirmwareUpgradeWidget</name>
    <message>
        <source>Firmware Upgrade</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Bin File</source>
        <translation>Bin文件</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Vtr2. Mcu Version</source>
        <translation>Vtr2. Mcu 版本</translation>
    </message>
    <message>
        <source>Upgrade Mode</source>
        <translation>升级模式</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手动</translation>
    </message>
    <message>
        <source>%p%</source>
        <translation>%p%</translation>
    </message>
</context>
</TS>
