<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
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
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Delete Row</source>
        <translation>删除行</translation>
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
        <source>SyncMeasure</source>
        <translation>同步测量</translation>
    </message>
    <message>
        <source>RecvMeasure</source>
        <translation>接收测量</translation>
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
        <source>Are you sure to delete data of this line?</source>
        <translation>确定删除该行数据吗？</translation>
    </message>
    <message>
        <source>Configure a single serial port!</source>
        <translation>请配置为单串口！</translation>
    </message>
</context>
<context>
    <name>ReadingMode</name>
    <message>
        <source>The probe&apos;s display mode changed during the reading: the reading was not kept!</source>
        <translation>读取期间探头的显示模式发生了变化：该读数未保留！</translation>
    </message>
</context>
<context>
    <name>qxColorGamut</name>
    <message>
        <source>The colour gamut window is measuring a colour: wait for its readings or close that window first!</source>
        <translation>色域窗口正在测量颜色：请等待其测量完成，或先关闭该窗口！</translation>
    </message>
    <message>
        <source>The probe&apos;s display mode changed during the reading: it was not stored!</source>
        <translation>读数期间探头的显示模式已改变：该读数未保存！</translation>
    </message>
    <message>
        <source>qxColorGamut</source>
        <translation>色域</translation>
    </message>
    <message>
        <source>Mes</source>
        <translation>测量</translation>
    </message>
    <message>
        <source>x:</source>
        <translation>x:</translation>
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
        <source>Mes.1</source>
        <translation>测量值1</translation>
    </message>
    <message>
        <source>Mes.2</source>
        <translation>测量值2</translation>
    </message>
    <message>
        <source>Mes.3</source>
        <translation>测量值3</translation>
    </message>
    <message>
        <source>Mes.4</source>
        <translation>测量值4</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>NTSC:</source>
        <translation>NTSC:</translation>
    </message>
    <message>
        <source>sRGB:</source>
        <translation>sRGB:</translation>
    </message>
    <message>
        <source>DCI-P3:</source>
        <translation>DCI-P3:</translation>
    </message>
    <message>
        <source>BT.2020:</source>
        <translation>BT.2020:</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>计算</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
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
        <source>Measurement is failed!</source>
        <translation>测量失败！</translation>
    </message>
    <message>
        <source>Format error!</source>
        <translation>结果参数格式错误！</translation>
    </message>
    <message>
        <source>%1
%2 was not measured and keeps its values.</source>
        <translation>%1
%2 未测量，保留原有数值。</translation>
    </message>
    <message>
        <source>file (*.csv)</source>
        <translation>文件 (*.csv)</translation>
    </message>
    <message>
        <source>Export failed!</source>
        <translation>导出失败！</translation>
    </message>
    <message>
        <source>Export successfully!</source>
        <translation>导出成功！</translation>
    </message>
</context>
<context>
    <name>qxColorGamutHoseShose</name>
    <message>
        <source>qxColorGamutHoseShose</source>
        <translation>色域图</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>qxGamma</name>
    <message>
        <source>The gamma tab is scanning: stop the scan on its page first!</source>
        <translation>Gamma 页正在扫描：请先在该页停止扫描！</translation>
    </message>
    <message>
        <source>Gamma Curve</source>
        <translation>Gamma 曲线</translation>
    </message>
    <message>
        <source>Dot Display</source>
        <translation>显示数据点</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>G</source>
        <translation>G</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>W</source>
        <translation>W</translation>
    </message>
    <message>
        <source>Chromaticity Difference</source>
        <translation>色度差</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>间隔</translation>
    </message>
    <message>
        <source>[ms]</source>
        <translation>[ms]</translation>
    </message>
    <message>
        <source>Tones</source>
        <translation>色阶</translation>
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
        <source>0Cal</source>
        <translation>零校准</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Will clear current result! </source>
        <translation>将清除当前结果！</translation>
    </message>
    <message>
        <source>Tones : %1, Interval : %2 ms ? </source>
        <translation>色阶：%1，间隔：%2 ms ？</translation>
    </message>
    <message>
        <source>Color window is closed!  measurement aborted!</source>
        <translation>颜色窗口已关闭！测量已中止！</translation>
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
        <source>Gamma</source>
        <translation>Gamma</translation>
    </message>
    <message>
        <source>2.1</source>
        <translation>2.1</translation>
    </message>
    <message>
        <source>2.3</source>
        <translation>2.3</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白</translation>
    </message>
    <message>
        <source>Δx</source>
        <translation>Δx</translation>
    </message>
    <message>
        <source>Δy</source>
        <translation>Δy</translation>
    </message>
    <message>
        <source>Δz</source>
        <translation>Δz</translation>
    </message>
    <message>
        <source>100</source>
        <translation>100</translation>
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
        <source>Tone</source>
        <comment>result table column: the grey level</comment>
        <translation>色阶</translation>
    </message>
</context>
<context>
    <name>qxGrayLevel</name>
    <message>
        <source>qxGrayLevel</source>
        <translation>选择灰阶</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Edit Custom</source>
        <translation>编辑自定义</translation>
    </message>
    <message>
        <source>Color Range:</source>
        <translation>颜色范围:</translation>
    </message>
    <message>
        <source>Color tone</source>
        <translation>色阶</translation>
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
        <source>The text editor could not be started (%1). Set VISUAL or EDITOR to your editor.</source>
        <translation>无法启动文本编辑器（%1）。请将 VISUAL 或 EDITOR 设为您的编辑器。</translation>
    </message>
</context>
<context>
    <name>qxMeasure</name>
    <message>
        <source>The grey scanning window is scanning: stop the scan there first!</source>
        <translation>灰阶扫描窗口正在扫描：请先在该窗口停止扫描！</translation>
    </message>
    <message>
        <source>The probe is busy!</source>
        <translation>探头正忙！</translation>
    </message>
    <message>
        <source>qxMeasure</source>
        <translation>灰阶扫描</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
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
        <source>0Cal</source>
        <translation>零校准</translation>
    </message>
    <message>
        <source>Clear Data</source>
        <translation>清除数据</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Gray Level</source>
        <translation>灰阶</translation>
    </message>
    <message>
        <source>Select Gray Levels</source>
        <translation>选择灰阶</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>Current RGB</source>
        <translation>当前 RGB</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>间隔</translation>
    </message>
    <message>
        <source>[ms]</source>
        <translation>[ms]</translation>
    </message>
    <message>
        <source>Double-click to show the colour window</source>
        <translation>双击显示颜色窗口</translation>
    </message>
    <message>
        <source>Color Dialog</source>
        <translation>颜色窗口</translation>
    </message>
    <message>
        <source>Over range,RGB range is rgb(0,0,0) - rgb(255,255,255)!</source>
        <translation>超出范围，RGB 范围为 rgb(0,0,0) - rgb(255,255,255)！</translation>
    </message>
    <message>
        <source>Please select gray level first!</source>
        <translation>请先选择灰阶！</translation>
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
        <source>Command execution error time out!</source>
        <translation>命令执行超时！</translation>
    </message>
    <message>
        <source>Clear Data, Confirm?</source>
        <translation>确认清除数据？</translation>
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
        <source>0,0,0</source>
        <translation>0,0,0</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>100</source>
        <translation>100</translation>
    </message>
    <message>
        <source>Serial port is not opened!</source>
        <translation>设备未连接！</translation>
    </message>
</context>
<context>
    <name>qxSpectrum</name>
    <message>
        <source>The picture %1 already exists,please rename this file!</source>
        <translation>图片 %1 已存在，请重新命名！</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>测量</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>曲线</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>x:</source>
        <translation>x:</translation>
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
        <source>Nanometers</source>
        <translation>波长(nm)</translation>
    </message>
    <message>
        <source>Radiance(e-06)</source>
        <translation>辐亮度(e-06)</translation>
    </message>
    <message>
        <source>Serial port is not opened!</source>
        <translation>设备未连接！</translation>
    </message>
    <message>
        <source>Set display mode failed!</source>
        <translation>设置测量模式失败！</translation>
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
        <source>Get SpectrumData failed!</source>
        <translation>获取光谱数据失败！</translation>
    </message>
    <message>
        <source>Hist.</source>
        <translation>直方图</translation>
    </message>
    <message>
        <source>The file already exists,please rename this file!</source>
        <translation>文件已存在，请重新命名！</translation>
    </message>
    <message>
        <source>Export failed!</source>
        <translation>导出失败！</translation>
    </message>
    <message>
        <source>Saving the picture failed!</source>
        <translation>保存图片失败！</translation>
    </message>
</context>
</TS>
