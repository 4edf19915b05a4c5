<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>PortCause</name>
    <message>
        <source>The read was ended: the port was closed.</source>
        <translation>读取已结束：串口已关闭。</translation>
    </message>
    <message>
        <source>The read was ended: serial port lost!</source>
        <translation>读取已结束：串口已断开！</translation>
    </message>
    <message>
        <source>Display mode not set: the serial port was closed!</source>
        <translation>显示模式未设置：串口已被关闭！</translation>
    </message>
    <message>
        <source>Display mode not set: serial port lost!</source>
        <translation>显示模式未设置：串口已断开！</translation>
    </message>
    <message>
        <source>Measurement not started: the serial port was closed!</source>
        <translation>测量未开始：串口已被关闭！</translation>
    </message>
    <message>
        <source>Measurement not started: serial port lost!</source>
        <translation>测量未开始：串口已断开！</translation>
    </message>
    <message>
        <source>Measurement stopped: the serial port was closed!</source>
        <translation>测量已停止：串口已被关闭！</translation>
    </message>
    <message>
        <source>Measurement stopped: serial port lost!</source>
        <translation>测量已停止：串口已断开！</translation>
    </message>
    <message>
        <source>Download stopped: the serial port was closed!</source>
        <translation>烧录已停止：串口已被关闭！</translation>
    </message>
    <message>
        <source>Download stopped: serial port lost!</source>
        <translation>烧录已停止：串口已断开！</translation>
    </message>
    <message>
        <source>The read was ended: the program is ending.</source>
        <translation>读取已结束：程序正在退出。</translation>
    </message>
    <message>
        <source>Display mode not set: the program is ending.</source>
        <translation>显示模式未设置：程序正在退出。</translation>
    </message>
    <message>
        <source>Measurement not started: the program is ending.</source>
        <translation>测量未开始：程序正在退出。</translation>
    </message>
    <message>
        <source>Measurement stopped: the program is ending.</source>
        <translation>测量已停止：程序正在退出。</translation>
    </message>
    <message>
        <source>Download stopped: the program is ending.</source>
        <translation>烧录已停止：程序正在退出。</translation>
    </message>
</context>
<context>
    <name>PortKeeper</name>
    <message>
        <source>The probe is busy with another page: try again when it has finished!</source>
        <translation>探头正忙于另一个页面的操作：请在其结束后重试！</translation>
    </message>
    <message>
        <source>Another page is measuring with the probe: stop it there first!</source>
        <translation>另一个页面正在用探头测量：请先在那里停止它！</translation>
    </message>
    <message>
        <source>A download into the probe&apos;s memory is running: the probe&apos;s port is kept for it until it has ended!</source>
        <translation>正在向探头存储器烧录：在烧录结束前，探头串口由其占用！</translation>
    </message>
    <message>
        <source>A continuous measurement is running: the probe&apos;s port is kept for it until it has ended!</source>
        <translation>连续测量正在进行：在测量结束前，探头串口由其占用！</translation>
    </message>
    <message>
        <source>A firmware upgrade is running: the probe&apos;s port is kept for it until it has ended!</source>
        <translation>固件升级正在进行：在升级结束前，探头串口由其占用！</translation>
    </message>
    <message>
        <source>The program is ending: nothing more is sent to the probe!</source>
        <translation>程序正在退出：不再向探头发送任何命令！</translation>
    </message>
</context>
<context>
    <name>PortLineCheck</name>
    <message>
        <source>No port is chosen: pick the probe&apos;s port in the list.</source>
        <translation>未选择串口：请在列表中选择探头的串口。</translation>
    </message>
    <message>
        <source>No baud rate is chosen: pick one in the list.</source>
        <translation>未选择波特率：请在列表中选择。</translation>
    </message>
    <message>
        <source>Data bits must be 5, 6, 7 or 8.</source>
        <translation>数据位须为 5、6、7 或 8。</translation>
    </message>
    <message>
        <source>No parity is chosen: pick one in the list.</source>
        <translation>未选择奇偶校验：请在列表中选择。</translation>
    </message>
    <message>
        <source>Stop bits must be 1, 2 or 3 (3 is one and a half).</source>
        <translation>停止位须为 1、2 或 3（3 表示 1.5 位）。</translation>
    </message>
</context>
<context>
    <name>PortOpenFailure</name>
    <message>
        <source>%1 was not found: is the probe plugged in?</source>
        <translation>未找到 %1：探头是否已连接？</translation>
    </message>
    <message>
        <source>%1 may not be opened: another program uses it, or this user may not open it (on Linux: the dialout group).</source>
        <translation>无法打开 %1：它正被其他程序使用，或当前用户无权打开它（Linux 下需加入 dialout 组）。</translation>
    </message>
    <message>
        <source>%1 is open already.</source>
        <translation>%1 已经打开。</translation>
    </message>
    <message>
        <source>%1 is no serial port, or it does not take these settings.</source>
        <translation>%1 不是串口，或不支持这些设置。</translation>
    </message>
    <message>
        <source>%1 went away while it was opened: plug the probe in again.</source>
        <translation>%1 在打开时断开：请重新连接探头。</translation>
    </message>
    <message>
        <source>%1 could not be opened.</source>
        <translation>无法打开 %1。</translation>
    </message>
    <message>
        <source>%1 could not be opened: %2</source>
        <translation>无法打开 %1：%2</translation>
    </message>
    <message>
        <source>%1 is open: press Close Port first to open %2.</source>
        <translation>%1 已打开：请先点击“关闭串口”，再打开 %2。</translation>
    </message>
</context>
<context>
    <name>SaveChoice</name>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 已存在。
要替换它吗？</translation>
    </message>
</context>
<context>
    <name>WriteSteps</name>
    <message>
        <source>The probe did not answer.</source>
        <translation>探头无应答。</translation>
    </message>
</context>
<context>
    <name>qxMessageDlg</name>
    <message>
        <source>qxMessageDlg</source>
        <translation>消息</translation>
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
    <name>qxPublicConfig</name>
    <message>
        <source>Is getting data...</source>
        <translation>等待设备回复...</translation>
    </message>
    <message>
        <source>Command execution error time out!</source>
        <translation>命令执行超时！</translation>
    </message>
    <message>
        <source>Only Select One!</source>
        <translation>只能选择一项！</translation>
    </message>
    <message>
        <source>Reference meter brightness anomaly</source>
        <translation>参考仪亮度异常</translation>
    </message>
    <message>
        <source>Configure a single serial port!</source>
        <translation>请配置为单串口！</translation>
    </message>
    <message>
        <source>Serial connection failed!</source>
        <translation>串口连接失败！</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>setup files(*.fre);;All(*.*)</source>
        <translation>设置文件(*.fre);;所有文件(*.*)</translation>
    </message>
    <message>
        <source>Already The Bottom!</source>
        <translation>已经到底了！</translation>
    </message>
    <message>
        <source>Already The Top!</source>
        <translation>已经到顶了！</translation>
    </message>
    <message>
        <source>Regulate Success!</source>
        <translation>调节成功！</translation>
    </message>
</context>
<context>
    <name>qxPublicConfigClass</name>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空日志</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>快速</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>新建文件</translation>
    </message>
    <message>
        <source>Memory CH:</source>
        <translation>通道号：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Slow</source>
        <translation>慢速</translation>
    </message>
    <message>
        <source>Sync.Mode</source>
        <translation>同步模式</translation>
    </message>
    <message>
        <source>Para Setting</source>
        <translation>Para Setting</translation>
    </message>
    <message>
        <source>Display Digits Mode</source>
        <translation>Display Digits Mode</translation>
    </message>
    <message>
        <source>Display Range</source>
        <translation>Display Range</translation>
    </message>
    <message>
        <source>Brightness Unit Mode</source>
        <translation>Brightness Unit Mode</translation>
    </message>
    <message>
        <source>Display Mode</source>
        <translation>Display Mode</translation>
    </message>
    <message>
        <source>Vsyncf:</source>
        <translation>Vsyncf:</translation>
    </message>
    <message>
        <source>60.0</source>
        <translation>60.0</translation>
    </message>
    <message>
        <source>NTSC</source>
        <translation>NTSC</translation>
    </message>
    <message>
        <source>PAL</source>
        <translation>PAL</translation>
    </message>
    <message>
        <source>EXT</source>
        <translation>EXT</translation>
    </message>
    <message>
        <source>UNIV</source>
        <translation>UNIV</translation>
    </message>
    <message>
        <source>INT</source>
        <translation>INT</translation>
    </message>
    <message>
        <source>Memory ID:</source>
        <translation>Memory ID:</translation>
    </message>
    <message>
        <source>Ref.Probe:</source>
        <translation>Ref.Probe:</translation>
    </message>
    <message>
        <source>Cal.Mode:</source>
        <translation>Cal.Mode:</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>Ref.xyLv:</source>
        <translation>Ref.xyLv:</translation>
    </message>
    <message>
        <source>Cal.Probe:</source>
        <translation>Cal.Probe:</translation>
    </message>
    <message>
        <source>6500K</source>
        <translation>6500K</translation>
    </message>
    <message>
        <source>.3127</source>
        <translation>.3127</translation>
    </message>
    <message>
        <source>.3293</source>
        <translation>.3293</translation>
    </message>
    <message>
        <source>160</source>
        <translation>160</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>cd/m2</source>
        <translation>cd/m2</translation>
    </message>
    <message>
        <source>QDL Type:</source>
        <translation>QDL Type:</translation>
    </message>
    <message>
        <source>QDL Version:</source>
        <translation>QDL Version:</translation>
    </message>
    <message>
        <source>Default Std:</source>
        <translation>Default Std:</translation>
    </message>
    <message>
        <source>Probe SNO:</source>
        <translation>Probe SNO:</translation>
    </message>
    <message>
        <source>QDL01</source>
        <translation>QDL01</translation>
    </message>
    <message>
        <source>Ver1.00</source>
        <translation>Ver1.00</translation>
    </message>
    <message>
        <source>9300K</source>
        <translation>9300K</translation>
    </message>
    <message>
        <source>00000000</source>
        <translation>00000000</translation>
    </message>
    <message>
        <source>QDL Info</source>
        <translation>QDL Info</translation>
    </message>
    <message>
        <source>Averaging Mode</source>
        <translation>Averaging Mode</translation>
    </message>
    <message>
        <source>xyLv</source>
        <translation>xyLv</translation>
    </message>
    <message>
        <source>duvT</source>
        <translation>duvT</translation>
    </message>
    <message>
        <source>u&apos;v&apos;</source>
        <translation>u&apos;v&apos;</translation>
    </message>
    <message>
        <source>FMA</source>
        <translation>FMA</translation>
    </message>
    <message>
        <source>JEITA</source>
        <translation>JEITA</translation>
    </message>
    <message>
        <source>XYZ</source>
        <translation>XYZ</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Color:</translation>
    </message>
    <message>
        <source>Flicker:</source>
        <translation>Flicker:</translation>
    </message>
    <message>
        <source>2.5</source>
        <translation>2.5</translation>
    </message>
    <message>
        <source>0.1</source>
        <translation>0.1</translation>
    </message>
    <message>
        <source>Memory Info</source>
        <translation>Memory Info</translation>
    </message>
    <message>
        <source>Path...</source>
        <translation>Path...</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>New</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Get Mode</source>
        <translation>Get Mode</translation>
    </message>
    <message>
        <source>Set Mode</source>
        <translation>Set Mode</translation>
    </message>
    <message>
        <source>       Mode File Edit</source>
        <translation>       Mode File Edit</translation>
    </message>
    <message>
        <source>    Log</source>
        <translation>    Log</translation>
    </message>
    <message>
        <source>Freq File List</source>
        <translation>Freq File List</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Make File</source>
        <translation>Make File</translation>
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
    <message>
        <source>qxSerialPortSetting</source>
        <translation>串口设置</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Port setting</source>
        <translation>串口号</translation>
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
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>偶校验</translation>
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
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存配置</translation>
    </message>
    <message>
        <source>Mes</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Open Port</source>
        <translation>打开串口</translation>
    </message>
    <message>
        <source>Close Port</source>
        <translation>关闭串口</translation>
    </message>
    <message>
        <source>Save successfully!</source>
        <translation>保存成功！</translation>
    </message>
    <message>
        <source>Save failed: %1 could not be written (%2)!</source>
        <translation>保存失败：无法写入 %1（%2）！</translation>
    </message>
    <message>
        <source>1200</source>
        <translation>1200</translation>
    </message>
    <message>
        <source>2400</source>
        <translation>2400</translation>
    </message>
    <message>
        <source>4800</source>
        <translation>4800</translation>
    </message>
    <message>
        <source>9600</source>
        <translation>9600</translation>
    </message>
    <message>
        <source>19200</source>
        <translation>19200</translation>
    </message>
    <message>
        <source>38400</source>
        <translation>38400</translation>
    </message>
    <message>
        <source>115200</source>
        <translation>115200</translation>
    </message>
    <message>
        <source>921600</source>
        <translation>921600</translation>
    </message>
    <message>
        <source>8</source>
        <translation>8</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Port is open status now: %1!</source>
        <translation>Port is open status now: %1!</translation>
    </message>
    <message>
        <source>Open serial port succeed: %1!</source>
        <translation>Open serial port succeed: %1!</translation>
    </message>
    <message>
        <source>Open serial port failed: %1 error: %2!</source>
        <translation>Open serial port failed: %1 error: %2!</translation>
    </message>
    <message>
        <source>Close serial port succeed: %1!</source>
        <translation>Close serial port succeed: %1!</translation>
    </message>
    <message>
        <source>Tintaro &quot;VER&quot; command failed!</source>
        <translation>Tintaro &quot;VER&quot; command failed!</translation>
    </message>
    <message>
        <source>Not saved: %1</source>
        <translation>未保存：%1</translation>
    </message>
</context>
</TS>
