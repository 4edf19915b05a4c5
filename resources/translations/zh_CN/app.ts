<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>qxTintaro</name>
    <message>
        <source>FirmwareUpgrade</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Firmware Upgrade</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Not Open</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Serial port is not opened: %1!</source>
        <translation>设备未连接:%1!</translation>
    </message>
    <message>
        <source>Serial port is opened: %1!</source>
        <translation>设备已连接:%1!</translation>
    </message>
    <message>
        <source>Update Success! Before the update Version: </source>
        <translation>升级成功！升级前版本：</translation>
    </message>
    <message>
        <source>After the update Version: </source>
        <translation>升级后版本：</translation>
    </message>
    <message>
        <source>Unable to connect QDL, upgrade failed!</source>
        <translation>无法连接QDL，升级失败！</translation>
    </message>
    <message>
        <source>Serial port is not opened!</source>
        <translation>设备未连接！</translation>
    </message>
    <message>
        <source>Command Tool</source>
        <translation>命令工具</translation>
    </message>
    <message>
        <source>UserCalibration</source>
        <translation>用户校准</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>测量</translation>
    </message>
    <message>
        <source>FactoryCalibration</source>
        <translation>工厂校准</translation>
    </message>
    <message>
        <source>WaveForm</source>
        <translation>波形采集</translation>
    </message>
    <message>
        <source>WaveResponseTimeTest</source>
        <translation>响应时间测量</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>光谱测量</translation>
    </message>
    <message>
        <source>Color Dialog</source>
        <translation>颜色窗口</translation>
    </message>
    <message>
        <source>The daily log cannot be written: %1</source>
        <translation>无法写入日志文件：%1</translation>
    </message>
    <message>
        <source>A download into the probe&apos;s memory is running: the window closes when it has ended.</source>
        <translation>正在向探头存储器烧录数据：烧录结束后窗口将关闭。</translation>
    </message>
    <message>
        <source>The probe does not answer!</source>
        <translation>探头无应答！</translation>
    </message>
    <message>
        <source>The download into the probe&apos;s memory has ended: the window closes once its outcome has been answered.</source>
        <translation>向探头存储器的烧录已结束：确认烧录结果后窗口将关闭。</translation>
    </message>
</context>
<context>
    <name>qxTintaroClass</name>
    <message>
        <source>Port：</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Status：</source>
        <translation>状态：</translation>
    </message>
    <message>
        <source>Vertion:</source>
        <translation>版本：</translation>
    </message>
    <message>
        <source>Color Window</source>
        <translation>颜色窗口</translation>
    </message>
    <message>
        <source>R:</source>
        <translation>R:</translation>
    </message>
    <message>
        <source>G:</source>
        <translation>G:</translation>
    </message>
    <message>
        <source>B:</source>
        <translation>B:</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>FirmwareUpgrade</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>ExtralFunction</source>
        <translation>扩展功能</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Color Regulate</source>
        <translation>颜色调节</translation>
    </message>
    <message>
        <source>Flicker Set</source>
        <translation>Flicker设置</translation>
    </message>
    <message>
        <source>Bright Get</source>
        <translation>亮度获取</translation>
    </message>
    <message>
        <source>Actual Draw</source>
        <translation>实际绘制</translation>
    </message>
    <message>
        <source>System Burn</source>
        <translation>系统烧录</translation>
    </message>
    <message>
        <source>Program Update</source>
        <translation>程序更新</translation>
    </message>
    <message>
        <source>Config Update</source>
        <translation>配置更新</translation>
    </message>
    <message>
        <source>EQP Operation</source>
        <translation>设备操作</translation>
    </message>
    <message>
        <source>Regulate File Edit</source>
        <translation>调节文件编辑</translation>
    </message>
    <message>
        <source>Regulate_Config</source>
        <translation>调节配置</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>User Calibration</source>
        <translation>用户校准</translation>
    </message>
    <message>
        <source>Factory Calibration</source>
        <translation>工厂校准</translation>
    </message>
    <message>
        <source>Port Setting</source>
        <translation>设置端口</translation>
    </message>
    <message>
        <source>Mode Setting</source>
        <translation>设置测量模式</translation>
    </message>
    <message>
        <source>Firmware Upgrade</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Command Tool</source>
        <translation>命令工具</translation>
    </message>
    <message>
        <source>Gray Scanning</source>
        <translation>灰阶扫描</translation>
    </message>
    <message>
        <source>Synchronous frequency</source>
        <translation>频率同步</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Color Gamut</source>
        <translation>色域计算</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
</context>
</TS>
