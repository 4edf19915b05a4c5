<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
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
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style="font-size:10pt; "&gt;Please follow the steps below in order to manually execute the following operations:&lt;/span&gt;&lt;/p&gt;&lt;p&gt;1. First, disconnect the power supply for VT2.&lt;/p&gt;&lt;p&gt;2. Then, hold down the zero adjustment button and keep it pressed.&lt;/p&gt;&lt;p&gt;3. Next, reconnect the power supply.&lt;/p&gt;&lt;p&gt;4. After 8 seconds, release the zero adjustment button.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style="font-size:10pt; "&gt;请按顺序手动执行以下操作:&lt;/span&gt;&lt;/p&gt;&lt;p&gt;1. 先断开VTR2电源.&lt;/p&gt;&lt;p&gt;2. 然后按住校零键并保持.&lt;/p&gt;&lt;p&gt;3. 再连接电源.&lt;/p&gt;&lt;p&gt;4. 8秒后松开校零键.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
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
</context>
</TS>
