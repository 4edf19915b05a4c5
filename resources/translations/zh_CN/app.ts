<?xml version='1.0' encoding='utf-8'?>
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
        <source>File data is being transferred!</source>
        <translation type="unfinished" />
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
        <translation type="unfinished" />
    </message>
    <message>
        <source>G:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>B:</source>
        <translation type="unfinished" />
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
        <translation type="unfinished" />
    </message>
    <message>
        <source>Actual Draw</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>System Burn</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Program Update</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Config Update</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>EQP Operation</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Regulate File Edit</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Regulate_Config</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>简体中文</source>
        <translation type="unfinished" />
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
        <translation type="unfinished" />
    </message>
    <message>
        <source>English</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>HelpPictures</name>
    <message>
        <source>1  Choose the memory channel (01 to 99; 00 holds the factory values) and its name</source>
        <translation>1  选择存储通道（01～99；00 为出厂校准值，不能修改）并输入通道名称</translation>
    </message>
    <message>
        <source>2  Import a saved reference file, or type the reference values</source>
        <translation>2  导入保存的标准值文件，或直接输入标准值</translation>
    </message>
    <message>
        <source>3  Measure the red, green, blue and white colours with the Mes buttons</source>
        <translation>3  用测量按钮依次测量红、绿、蓝、白四个校准颜色</translation>
    </message>
    <message>
        <source>4  Press Download (Export Ref saves the reference and measured values)</source>
        <translation>4  点击“烧录”（“导出标准值”保存标准值和测量值）</translation>
    </message>
    <message>
        <source>1  Choose the target channel, then the source channel: the source&apos;s content overwrites the target</source>
        <translation>1  选择目标通道，再选择源通道：源通道的内容将覆盖目标通道</translation>
    </message>
    <message>
        <source>2  Enter the name of the target channel</source>
        <translation>2  输入目标通道的名称</translation>
    </message>
    <message>
        <source>3  Press Download</source>
        <translation>3  点击“烧录”</translation>
    </message>
</context>
<context>
    <name>qxUserCaliHelp</name>
    <message>
        <source>en</source>
        <comment>language of the help pictures: the suffix of their file names</comment>
        <translation>zh</translation>
    </message>
</context>
</TS>
