<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>qxMemeryCHInfo</name>
    <message>
        <source>qxMemeryCHInfo</source>
        <translation>通道信息</translation>
    </message>
    <message>
        <source>CH</source>
        <translation>CH</translation>
    </message>
    <message>
        <source>CH Name</source>
        <translation>CH Name</translation>
    </message>
    <message>
        <source>Cali. Date</source>
        <translation>Cali. Date</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Initialize channel</source>
        <translation>初始化通道</translation>
    </message>
    <message>
        <source>Dump</source>
        <translation>通道复制</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>保存为...</translation>
    </message>
    <message>
        <source>Override %1 with MCH00?</source>
        <translation>使用MCH00覆盖%1?</translation>
    </message>
    <message>
        <source>Initialize channel ok!</source>
        <translation>初始化通道成功！</translation>
    </message>
    <message>
        <source>Download color matrix parameter succeed!</source>
        <translation>烧录矩阵参数成功！</translation>
    </message>
    <message>
        <source>Read all memory channal information failed</source>
        <translation>读取通道名称失败</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>file (*.MemoryCHInfo)</source>
        <translation>文件 (*.MemoryCHInfo)</translation>
    </message>
    <message>
        <source>Save successfully!</source>
        <translation>保存成功！</translation>
    </message>
    <message>
        <source>Save failed!</source>
        <translation>保存失败！</translation>
    </message>
    <message>
        <source>This row holds no memory channel!</source>
        <translation>该行没有通道记录！</translation>
    </message>
</context>
<context>
    <name>qxDownloadCoef</name>
    <message>
        <source>qxDownloadCoef</source>
        <translation>通道复制</translation>
    </message>
    <message>
        <source>Memory CH:</source>
        <translation>目标通道：</translation>
    </message>
    <message>
        <source>from</source>
        <translation>源通道</translation>
    </message>
    <message>
        <source>Memory CH name:</source>
        <translation>通道名称：</translation>
    </message>
    <message>
        <source>Calibration date:</source>
        <translation>校准日期：</translation>
    </message>
    <message>
        <source>Information:</source>
        <translation>信息：</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>烧录</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Serial port is not opened!</source>
        <translation>设备未连接！</translation>
    </message>
    <message>
        <source>Set memory channel failed!</source>
        <translation>设置通道失败！</translation>
    </message>
    <message>
        <source>Read color matrix parameter %1 failed!</source>
        <translation>读取矩阵参数%1失败！</translation>
    </message>
    <message>
        <source>Read white color parameter %1 failed!</source>
        <translation>读取矩阵参数%1失败！</translation>
    </message>
    <message>
        <source>Solidify color matrix parameter %1 failed!</source>
        <translation>烧录矩阵参数%1失败！</translation>
    </message>
    <message>
        <source>Solidify white color parameter %1 failed!</source>
        <translation>烧录矩阵参数%1失败！</translation>
    </message>
    <message>
        <source>Solidify memory channel name failed!</source>
        <translation>烧录通道名称失败！</translation>
    </message>
    <message>
        <source>Solidify calibration date&amp;time failed!</source>
        <translation>烧录校准日期失败！</translation>
    </message>
    <message>
        <source>Read memory channel name failed!</source>
        <translation>读取通道名称失败！</translation>
    </message>
    <message>
        <source>Download color matrix parameter failed!</source>
        <translation>烧录矩阵参数失败！</translation>
    </message>
    <message>
        <source>Download color matrix parameter succeed!</source>
        <translation>烧录矩阵参数成功！</translation>
    </message>
    <message>
        <source>Invalid memory channel name: ";", line breaks and characters outside Latin-1 cannot be stored in the probe!</source>
        <translation>通道名称无效：探头无法保存“;”、换行符和Latin-1以外的字符！</translation>
    </message>
    <message>
        <source>The memory channel name was not read from the target channel, download refused!</source>
        <translation>通道名称不是从目标通道读取的，拒绝烧录！</translation>
    </message>
</context>
<context>
    <name>qxUserCaliHelp</name>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
</context>
</TS>
