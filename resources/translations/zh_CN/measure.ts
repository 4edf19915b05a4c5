<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>qxFlickerSet</name>
    <message>
        <source>Set display mode failed: the probe&apos;s display mode is not known; the next measurement sets it first.</source>
        <translation>设置显示模式失败：探头的显示模式未知，下次测量前会先设置显示模式。</translation>
    </message>
    <message>
        <source>The probe did not answer: its display mode is not known; the next measurement sets it first.</source>
        <translation>探头无应答：其显示模式未知，下次测量前会先设置显示模式。</translation>
    </message>
    <message>
        <source>The reply is no reading in the page&apos;s display mode: %1</source>
        <translation>应答不是本页显示模式下的读数：%1</translation>
    </message>
    <message>
        <source>The probe is busy!</source>
        <translation>探头正忙！</translation>
    </message>
    <message>
        <source>The probe does not answer!</source>
        <translation>探头无应答！</translation>
    </message>
    <message>
        <source>Set display mode failed!</source>
        <translation>设置测量模式失败！</translation>
    </message>
    <message>
        <source>Serial port is not opened!</source>
        <translation>设备未连接！</translation>
    </message>
    <message>
        <source>Configure a single serial port!</source>
        <translation>请配置为单串口！</translation>
    </message>
    <message>
        <source>Format error!</source>
        <translation>结果参数格式错误！</translation>
    </message>
    <message>
        <source>Mes failed!</source>
        <translation>测量失败！</translation>
    </message>
    <message>
        <source>Mes JTA flicker failed!</source>
        <translation>JEITA闪烁测量失败！</translation>
    </message>
    <message>
        <source>Command execution error time out!</source>
        <translation>命令执行超时！</translation>
    </message>
    <message>
        <source>Measurement time out!</source>
        <translation>测量超时！</translation>
    </message>
    <message>
        <source>Zero calibration in progress...</source>
        <translation>正在进行零校准...</translation>
    </message>
    <message>
        <source>Zero calibration succeed!</source>
        <translation>零校准成功！</translation>
    </message>
    <message>
        <source>Zero calibration failed!</source>
        <translation>零校准失败！</translation>
    </message>
    <message>
        <source>Read memory channel failed!</source>
        <translation>读取通道失败！</translation>
    </message>
    <message>
        <source>Read memory channel name failed!</source>
        <translation>读取通道名称失败！</translation>
    </message>
    <message>
        <source>Read Tag failed!</source>
        <translation>读取标签失败！</translation>
    </message>
    <message>
        <source>Read Device Model failed!</source>
        <translation>读取设备型号失败！</translation>
    </message>
    <message>
        <source>Set memory channel failed!</source>
        <translation>设置通道失败！</translation>
    </message>
    <message>
        <source>Sync Mode</source>
        <translation>同步模式</translation>
    </message>
    <message>
        <source>Measure Speed</source>
        <translation>测量速度</translation>
    </message>
    <message>
        <source>Averaging Times</source>
        <translation>积分时间倍数</translation>
    </message>
    <message>
        <source>Integration Time</source>
        <translation>帧数</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>ErrCode</source>
        <translation>错误码</translation>
    </message>
    <message>
        <source>Clear Data, Confirm?</source>
        <translation>确认清除数据？</translation>
    </message>
    <message>
        <source>The number of cycles should be greater than 2!</source>
        <translation>循环次数应大于2！</translation>
    </message>
    <message>
        <source>Synchronous measurement: open serial port failed!</source>
        <translation>同步测量：打开串口失败！</translation>
    </message>
    <message>
        <source>Synchronous measurement: serial port lost!</source>
        <translation>同步测量：串口已断开！</translation>
    </message>
    <message>
        <source>Synchronous measurement ended with %1 of %2 results.</source>
        <translation>同步测量结束，共得到 %1 / %2 个结果。</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Delete Row</source>
        <translation>删除行</translation>
    </message>
    <message>
        <source>Are you sure to delete data of this line?</source>
        <translation>确定删除该行数据吗？</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>file (*.csv)</source>
        <translation>文件 (*.csv)</translation>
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
        <source>White point %1, %2 in setting.ini is not inside the spectral locus; %3, %3 is used.</source>
        <translation>setting.ini 中的白点 %1, %2 不在光谱轨迹内；改用 %3, %3。</translation>
    </message>
    <message>
        <source>Measurement failed: %1</source>
        <translation>测量失败：%1</translation>
    </message>
    <message>
        <source>Format error: %1</source>
        <translation>格式错误：%1</translation>
    </message>
    <message>
        <source>Measurement stopped on leaving the page: %1 of %2 results.</source>
        <translation>离开页面，测量已停止：共得到 %1 / %2 个结果。</translation>
    </message>
    <message>
        <source>%1 may be half-written by an interrupted user calibration Download!</source>
        <translation>%1可能因用户校准烧录中断只写入了一部分！</translation>
    </message>
    <message>
        <source>Measurement stopped: serial port lost! %1 of %2 results.</source>
        <translation>测量已停止：串口已断开！共得到 %1 / %2 个结果。</translation>
    </message>
    <message>
        <source>A measurement is already under way: this click adds none.</source>
        <translation>已有测量正在进行：本次点击不再增加测量。</translation>
    </message>
    <message>
        <source>The probe stopped answering after %1 of %2 results. The continuous measurement goes on: click Stop to end it.</source>
        <translation>探头在得到 %1 / %2 个结果后停止应答。连续测量仍在进行：点击“停止”可结束。</translation>
    </message>
    <message>
        <source>%1 The page keeps trying to read the memory channel.</source>
        <translation>%1 本页会持续尝试读取通道。</translation>
    </message>
</context>
<context>
    <name>qxFlickerSetClass</name>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Memory CH:</source>
        <translation>通道号：</translation>
    </message>
    <message>
        <source>Memory CH Name:</source>
        <translation>通道名称：</translation>
    </message>
    <message>
        <source>RPR Tag:</source>
        <translation>RPR标签：</translation>
    </message>
    <message>
        <source>Device Model:</source>
        <translation>设备型号：</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Measure Spec.</source>
        <translation>测量方式</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>单次</translation>
    </message>
    <message>
        <source>Cont.</source>
        <translation>连续</translation>
    </message>
    <message>
        <source>Count:</source>
        <translation>次数：</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>间隔：</translation>
    </message>
    <message>
        <source>Start Delay:</source>
        <translation>启动延时：</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常速度</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>快速</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>测量</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>0 Cal</source>
        <translation>零校准</translation>
    </message>
    <message>
        <source>Clear Data</source>
        <translation>清除数据</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>另存为...</translation>
    </message>
    <message>
        <source>Current Data </source>
        <translation>当前数据</translation>
    </message>
    <message>
        <source>Current FMA</source>
        <translation>当前FMA</translation>
    </message>
    <message>
        <source>ErrCode</source>
        <translation>错误码</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Sync Mode</source>
        <translation>同步模式</translation>
    </message>
    <message>
        <source>Measure Speed</source>
        <translation>测量速度</translation>
    </message>
    <message>
        <source>Averaging Times</source>
        <translation>积分时间倍数</translation>
    </message>
    <message>
        <source>Integration Time</source>
        <translation>帧数</translation>
    </message>
    <message>
        <source>QLineEdit{border:1px solid #5CACEE;border-radius:5px;padding:2px;background:#FFFFFF;selection-background-color:#1B89CA;}
QLineEdit:disabled{background:#E0E0E0 !important;}</source>
        <translation>QLineEdit{border:1px solid #5CACEE;border-radius:5px;padding:2px;background:#FFFFFF;selection-background-color:#1B89CA;}
QLineEdit:disabled{background:#E0E0E0 !important;}</translation>
    </message>
    <message>
        <source>xyLv</source>
        <translation>xyLv</translation>
    </message>
    <message>
        <source>XYZ</source>
        <translation>XYZ</translation>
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
        <source>Tcp,duv</source>
        <translation>Tcp,duv</translation>
    </message>
    <message>
        <source>λd,Pe</source>
        <translation>λd,Pe</translation>
    </message>
    <message>
        <source>Lab</source>
        <translation>Lab</translation>
    </message>
    <message>
        <source>100</source>
        <translation>100</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>[s]</source>
        <translation>[s]</translation>
    </message>
    <message>
        <source>[ms]</source>
        <translation>[ms]</translation>
    </message>
    <message>
        <source>x:</source>
        <translation>x:</translation>
    </message>
    <message>
        <source>0.0000</source>
        <translation>0.0000</translation>
    </message>
    <message>
        <source>y:</source>
        <translation>y:</translation>
    </message>
    <message>
        <source>Lv:</source>
        <translation>Lv:</translation>
    </message>
    <message>
        <source>0.0</source>
        <translation>0.0</translation>
    </message>
    <message>
        <source>QScrollBar:vertical{width:10px;background:transparent;padding-top:10px;padding-bottom:10px;}
QScrollBar:horizontal{height:10px;background:transparent;padding-left:10px;padding-right:10px;}
QScrollBar::handle:vertical,QScrollBar::handle:horizontal{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #5CACEE,stop:1 #4F94CD);border-radius:4px;}
QScrollBar::handle:vertical:hover,QScrollBar::handle:horizontal:hover{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #1B89CA,stop:1 rgb(16,119,181));}
QScrollBar::add-line:vertical{height:10px;width:10px;subcontrol-origin:margin;subcontrol-position:bottom;border-image:url(:/Tintaro/Resources/add-line_vertical.png);}
QScrollBar::add-line:horizontal{height:10px;width:10px;subcontrol-origin:margin;subcontrol-position:right;border-image:url(:/Tintaro/Resources/add-line_horizontal.png);}
QScrollBar::sub-line:vertical{height:10px;width:10px;subcontrol-origin:margin;subcontrol-position:top;border-image:url(:/Tintaro/Resources/sub-line_vertical.png);}
QScrollBar::sub-line:horizontal{height:10px;width:10px;subcontrol-origin:margin;subcontrol-position:left;border-image:url(:/Tintaro/Resources/sub-line_horizontal.png);}
QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical,QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{background:#C0C0C0;}
QScrollArea{border:0px;}</source>
        <translation>QScrollBar:vertical{width:10px;background:transparent;padding-top:10px;padding-bottom:10px;}
QScrollBar:horizontal{height:10px;background:transparent;padding-left:10px;padding-right:10px;}
QScrollBar::handle:vertical,QScrollBar::handle:horizontal{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #5CACEE,stop:1 #4F94CD);border-radius:4px;}
QScrollBar::handle:vertical:hover,QScrollBar::handle:horizontal:hover{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #1B89CA,stop:1 rgb(16,119,181));}
QScrollBar::add-line:vertical{height:10px;width:10px;subcontrol-origin:margin;subcontrol-position:bottom;border-image:url(:/Tintaro/Resources/add-line_vertical.png);}
QScrollBar::add-line:horizontal{height:10px;width:10px;subcontrol-origin:margin;subcontrol-position:right;border-image:url(:/Tintaro/Resources/add-line_horizontal.png);}
QScrollBar::sub-line:vertical{height:10px;width:10px;subcontrol-origin:margin;subcontrol-position:top;border-image:url(:/Tintaro/Resources/sub-line_vertical.png);}
QScrollBar::sub-line:horizontal{height:10px;width:10px;subcontrol-origin:margin;subcontrol-position:left;border-image:url(:/Tintaro/Resources/sub-line_horizontal.png);}
QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical,QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{background:#C0C0C0;}
QScrollArea{border:0px;}</translation>
    </message>
    <message>
        <source>FMA(%)</source>
        <translation>FMA(%)</translation>
    </message>
    <message>
        <source>Jeita(db)</source>
        <translation>Jeita(db)</translation>
    </message>
    <message>
        <source>Jeita(hz)</source>
        <translation>Jeita(hz)</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Lv</source>
        <translation>Lv</translation>
    </message>
    <message>
        <source>u&apos;</source>
        <translation>u&apos;</translation>
    </message>
    <message>
        <source>v&apos;</source>
        <translation>v&apos;</translation>
    </message>
    <message>
        <source>Tcp</source>
        <translation>Tcp</translation>
    </message>
    <message>
        <source>duv</source>
        <translation>duv</translation>
    </message>
    <message>
        <source>λd</source>
        <translation>λd</translation>
    </message>
    <message>
        <source>Pe</source>
        <translation>Pe</translation>
    </message>
    <message>
        <source>Δt</source>
        <translation>Δt</translation>
    </message>
</context>
</TS>
