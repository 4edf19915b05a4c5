<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>GroupMatrices</name>
    <message>
        <source>Group %1 was measured while the memory channel&apos;s matrix was not known: read the channel, then measure the group again!</source>
        <translation>第%1组是在通道的矩阵未知时测量的：请先读取通道，再重新测量该组！</translation>
    </message>
    <message>
        <source>Groups %1 were measured while the memory channel&apos;s matrix was not known: read the channel, then measure these groups again!</source>
        <translation>第%1组是在通道的矩阵未知时测量的：请先读取通道，再重新测量这些组！</translation>
    </message>
    <message>
        <source>Group %1 was measured through a matrix the memory channel no longer holds: measure the group again!</source>
        <translation>第%1组是通过通道已不再保存的矩阵测量的：请重新测量该组！</translation>
    </message>
    <message>
        <source>Groups %1 were measured through a matrix the memory channel no longer holds: measure these groups again!</source>
        <translation>第%1组是通过通道已不再保存的矩阵测量的：请重新测量这些组！</translation>
    </message>
    <message>
        <source>Group %1 was measured through another matrix of the memory channel than group %2: measure the group again!</source>
        <translation>第%1组与第%2组是通过通道的不同矩阵测量的：请重新测量该组！</translation>
    </message>
    <message>
        <source>Groups %1 were measured through another matrix of the memory channel than group %2: measure these groups again!</source>
        <translation>第%1组与第%2组是通过通道的不同矩阵测量的：请重新测量这些组！</translation>
    </message>
    <message>
        <source>Group %1 was measured raw, with ReGen not ticked: measure it again with ReGen ticked!</source>
        <translation>第%1组是未勾选“再生成”时以原始模式测量的：请勾选“再生成”后重新测量该组！</translation>
    </message>
    <message>
        <source>Groups %1 were measured raw, with ReGen not ticked: measure these groups again with ReGen ticked!</source>
        <translation>第%1组是未勾选“再生成”时以原始模式测量的：请勾选“再生成”后重新测量这些组！</translation>
    </message>
    <message>
        <source>Group %1 was measured through the memory channel&apos;s matrix, with ReGen ticked: measure it again with ReGen not ticked!</source>
        <translation>第%1组是勾选“再生成”时通过通道的矩阵测量的：请取消勾选“再生成”后重新测量该组！</translation>
    </message>
    <message>
        <source>Groups %1 were measured through the memory channel&apos;s matrix, with ReGen ticked: measure these groups again with ReGen not ticked!</source>
        <translation>第%1组是勾选“再生成”时通过通道的矩阵测量的：请取消勾选“再生成”后重新测量这些组！</translation>
    </message>
</context>
<context>
    <name>GroupOrigins</name>
    <message>
        <source>Group %1 was measured in %2: measure it again in %3</source>
        <translation>组%1是在%2模式下测量的：请在%3模式下重新测量</translation>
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
    <name>QXFactoryCalibration</name>
    <message>
        <source>Calibration Data</source>
        <translation>校准数据</translation>
    </message>
    <message>
        <source>Group counts:</source>
        <translation>显示组数：</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>Mode select:</source>
        <translation>测量模式：</translation>
    </message>
    <message>
        <source>XYZ</source>
        <translation>XYZ</translation>
    </message>
    <message>
        <source>xyLv</source>
        <translation>xyLv</translation>
    </message>
    <message>
        <source>Calcu params:</source>
        <translation>校准组数：</translation>
    </message>
    <message>
        <source>Import Ref</source>
        <translation>导入标准值</translation>
    </message>
    <message>
        <source>Export Ref</source>
        <translation>导出标准值</translation>
    </message>
    <message>
        <source>MES Times:</source>
        <translation>测试次数：</translation>
    </message>
    <message>
        <source>Will Read first!</source>
        <translation>读取数据！</translation>
    </message>
    <message>
        <source>ReGen</source>
        <translation>再生成</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>生成</translation>
    </message>
    <message>
        <source>Ref value</source>
        <translation>标准值</translation>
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
        <source>0.0</source>
        <translation>0.0</translation>
    </message>
    <message>
        <source>Mes value</source>
        <translation>测量值</translation>
    </message>
    <message>
        <source>Mes</source>
        <translation>测量</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>误差</translation>
    </message>
    <message>
        <source>Calibration Result</source>
        <translation>校准结果</translation>
    </message>
    <message>
        <source>Memory CH:</source>
        <translation>通道号：</translation>
    </message>
    <message>
        <source>Show All</source>
        <translation>显示全部通道</translation>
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
        <source>yyyy-MM-dd hh:mm:ss</source>
        <translation>yyyy-MM-dd hh:mm:ss</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Import Result</source>
        <translation>导入结果</translation>
    </message>
    <message>
        <source>Export Result</source>
        <translation>导出结果</translation>
    </message>
    <message>
        <source>RGE</source>
        <translation>RGE</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>烧录</translation>
    </message>
    <message>
        <source>Erase flash</source>
        <translation>擦除闪存</translation>
    </message>
    <message>
        <source>Para</source>
        <translation>参数</translation>
    </message>
    <message>
        <source>X:</source>
        <translation>X:</translation>
    </message>
    <message>
        <source>Y:</source>
        <translation>Y:</translation>
    </message>
    <message>
        <source>Z:</source>
        <translation>Z:</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空日志</translation>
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
    <message>
        <source>Command execution error time out!</source>
        <translation>命令执行超时！</translation>
    </message>
    <message>
        <source>Serial port is not opened!</source>
        <translation>设备未连接！</translation>
    </message>
    <message>
        <source>Change memory channel will clear measure data,are you sure to change?</source>
        <translation>切换通道将清除测量数据，确定要切换吗？</translation>
    </message>
    <message>
        <source>Set memory channel failed!</source>
        <translation>设置通道失败！</translation>
    </message>
    <message>
        <source>Over range,mes times range is 1-50!</source>
        <translation>超出范围，测试次数范围为1-50！</translation>
    </message>
    <message>
        <source>Set raw mode failed!</source>
        <translation>设置原始模式失败！</translation>
    </message>
    <message>
        <source>Set factory mode failed!</source>
        <translation>设置工厂模式失败！</translation>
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
        <source>Read memory channel failed!</source>
        <translation>读取通道失败！</translation>
    </message>
    <message>
        <source>Read memory channel name failed!</source>
        <translation>读取通道名称失败！</translation>
    </message>
    <message>
        <source>Read date failed!</source>
        <translation>读取日期失败！</translation>
    </message>
    <message>
        <source>Read color matrix parameter %1 failed!</source>
        <translation>读取矩阵参数%1失败！</translation>
    </message>
    <message>
        <source>All settings will be erased, are you sure?</source>
        <translation>所有设置将被擦除，确定吗？</translation>
    </message>
    <message>
        <source>All settings will be erased, please confirm again!</source>
        <translation>所有设置将被擦除，请再次确认！</translation>
    </message>
    <message>
        <source>The probe is busy, please try again later!</source>
        <translation>探头忙，请稍后再试！</translation>
    </message>
    <message>
        <source>Erase flash time out!</source>
        <translation>擦除闪存超时！</translation>
    </message>
    <message>
        <source>Erase flash succeed!</source>
        <translation>擦除闪存成功！</translation>
    </message>
    <message>
        <source>Erase flash failed!</source>
        <translation>擦除闪存失败！</translation>
    </message>
    <message>
        <source>Please set the device top of display, and turn on display!</source>
        <translation>请将设备置于显示屏上方，并打开显示屏！</translation>
    </message>
    <message>
        <source>Please set the device top of display, and tune brightness to white 400nit!</source>
        <translation>请将设备置于显示屏上方，并将白色亮度调至400nit！</translation>
    </message>
    <message>
        <source>RGE time out!</source>
        <translation>RGE超时！</translation>
    </message>
    <message>
        <source>RGE succeed!</source>
        <translation>RGE成功！</translation>
    </message>
    <message>
        <source>RGE failed!</source>
        <translation>RGE失败！</translation>
    </message>
    <message>
        <source>Input parameter is overflow!</source>
        <translation>输入参数溢出！</translation>
    </message>
    <message>
        <source>Invalid calibration data, x should be in (0, 1)!</source>
        <translation>校准数据无效，x需要在(0,1)之间！</translation>
    </message>
    <message>
        <source>Invalid calibration data, y should be in (0, 1)!</source>
        <translation>校准数据无效，y需要在(0,1)之间！</translation>
    </message>
    <message>
        <source>Invalid calibration data, Lv should be positive!</source>
        <translation>校准数据无效，Lv需要大于0！</translation>
    </message>
    <message>
        <source>Invalid calibration reference data, all the data are 0!</source>
        <translation>校准标准值数据无效，全部数据为0！</translation>
    </message>
    <message>
        <source>Invalid calibration measure data, all the data are 0!</source>
        <translation>校准测量值数据无效，全部数据为0！</translation>
    </message>
    <message>
        <source>Generate calibration coefficient failed, the measured groups are linearly dependent!</source>
        <translation>生成校准系数失败，测量的各组数据线性相关！</translation>
    </message>
    <message>
        <source>Generate calibration coefficient failed!</source>
        <translation>生成校准系数失败！</translation>
    </message>
    <message>
        <source>Calibration coefficient index %1: %2</source>
        <translation>校准系数序号%1：%2</translation>
    </message>
    <message>
        <source>Generate calibration coefficient succeed!</source>
        <translation>生成校准系数成功！</translation>
    </message>
    <message>
        <source>Invalid calibration result data, all the data are 0!</source>
        <translation>校准结果数据无效，全部数据为0！</translation>
    </message>
    <message>
        <source>data %1 error, should be in (0, 1)!</source>
        <translation>数据%1错误，需要在(0,1)之间！</translation>
    </message>
    <message>
        <source>data %1 error!</source>
        <translation>数据%1错误！</translation>
    </message>
    <message>
        <source>file (*.factoryRef)</source>
        <translation>文件 (*.factoryRef)</translation>
    </message>
    <message>
        <source>file (*.factoryResult)</source>
        <translation>文件 (*.factoryResult)</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Import data file %1 succeed!</source>
        <translation>导入数据文件%1成功！</translation>
    </message>
    <message>
        <source>Export data file %1 succeed!</source>
        <translation>导出数据文件%1成功！</translation>
    </message>
    <message>
        <source>Import data file succeed!</source>
        <translation>导入数据文件成功！</translation>
    </message>
    <message>
        <source>Export data file succeed!</source>
        <translation>导出数据文件成功！</translation>
    </message>
    <message>
        <source>Import data file %1 failed!</source>
        <translation>导入数据文件%1失败！</translation>
    </message>
    <message>
        <source>Export data file %1 failed!</source>
        <translation>导出数据文件%1失败！</translation>
    </message>
    <message>
        <source>Import data file failed!</source>
        <translation>导入数据文件失败！</translation>
    </message>
    <message>
        <source>Export data file failed!</source>
        <translation>导出数据文件失败！</translation>
    </message>
    <message>
        <source>Invalid color matrix parameter, download refused!</source>
        <translation>颜色矩阵参数无效，拒绝烧录！</translation>
    </message>
    <message>
        <source>Invalid white color, download refused!</source>
        <translation>白点参数无效，拒绝烧录！</translation>
    </message>
    <message>
        <source>Solidify color matrix parameter %1 failed!</source>
        <translation>烧录矩阵参数%1失败！</translation>
    </message>
    <message>
        <source>Solidify color matrix parameter failed!</source>
        <translation>烧录矩阵参数失败！</translation>
    </message>
    <message>
        <source>Solidify white color x failed!</source>
        <translation>烧录白点x失败！</translation>
    </message>
    <message>
        <source>Solidify white color y failed!</source>
        <translation>烧录白点y失败！</translation>
    </message>
    <message>
        <source>Solidify white color Lv failed!</source>
        <translation>烧录白点Lv失败！</translation>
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
        <source>Download color matrix parameter succeed!</source>
        <translation>烧录矩阵参数成功！</translation>
    </message>
    <message>
        <source>WriteVariableGain error!</source>
        <translation>写入可变增益错误！</translation>
    </message>
    <message>
        <source>Invalid calibration measure data, two groups measure the same colour (was the test colour changed between them?)!</source>
        <translation>无效的校准测量数据，有两组测量的是同一颜色（两组之间是否更换了测试颜色？）！</translation>
    </message>
    <message>
        <source>Invalid memory channel name: &quot;;&quot;, line breaks and characters outside Latin-1 cannot be stored in the probe!</source>
        <translation>通道名称无效：探头无法保存“;”、换行符和Latin-1以外的字符！</translation>
    </message>
    <message>
        <source>Another window changed the probe&apos;s memory channel. Reading it clears the measure data and the generated matrix: read it now?</source>
        <translation>其他窗口更改了设备的通道。读取该通道将清除测量数据和生成的矩阵：现在读取吗？</translation>
    </message>
    <message>
        <source>The page keeps its data; Download is refused while the probe is on another memory channel.</source>
        <translation>页面保留其数据；设备处于其他通道时拒绝烧录。</translation>
    </message>
    <message>
        <source>Another probe is connected. Taking it up clears the measure data, the errors and the generated matrix: clear them now?</source>
        <translation>已连接另一台设备。使用该设备将清除测量数据、误差和生成的矩阵：现在清除吗？</translation>
    </message>
    <message>
        <source>The memory channel is half-written: generate or import its matrix before downloading!</source>
        <translation>通道只写入了一部分：烧录前请先生成或导入矩阵！</translation>
    </message>
    <message>
        <source>Download refused: the matrix shown is not a complete read, fit or import of this channel. Please read, generate or import it again!</source>
        <translation>拒绝烧录：显示的矩阵不是该通道完整的读取、拟合或导入结果。请重新读取、生成或导入！</translation>
    </message>
    <message>
        <source>Read memory channel failed, download refused!</source>
        <translation>读取通道失败，拒绝烧录！</translation>
    </message>
    <message>
        <source>The probe is on memory channel %1, not on %2: download refused!</source>
        <translation>设备当前在通道%1，不是%2：拒绝烧录！</translation>
    </message>
    <message>
        <source>The memory channel name was not read from this channel: please read the channel again or type the name, download refused!</source>
        <translation>通道名称不是从该通道读取的：请重新读取通道或输入名称，拒绝烧录！</translation>
    </message>
    <message>
        <source>The memory channel is still half-written from an earlier download: the next Download writes the values shown again.</source>
        <translation>通道仍是之前烧录时只写入了一部分的状态：下次烧录将重新写入当前显示的数值。</translation>
    </message>
    <message>
        <source>Read variable gain failed!</source>
        <translation>读取可变增益失败！</translation>
    </message>
    <message>
        <source>The memory channel name is empty: the name was not written, the channel keeps its name.</source>
        <translation>通道名称为空：未写入名称，通道保留原名称。</translation>
    </message>
    <message>
        <source>Para (Read %1)</source>
        <translation>参数 (读取 %1)</translation>
    </message>
    <message>
        <source>Para (Generate %1)</source>
        <translation>参数 (生成 %1)</translation>
    </message>
    <message>
        <source>The factory calibration page is measuring a group: try again when its readings are done!</source>
        <translation>工厂校准页面正在测量一组数据：请在测量完成后再试！</translation>
    </message>
    <message>
        <source>The probe&apos;s display mode changed during the measurement!</source>
        <translation>测量期间探头的显示模式已改变！</translation>
    </message>
    <message>
        <source>Group %1 keeps its previous values.</source>
        <translation>组%1保留原来的数值。</translation>
    </message>
    <message>
        <source>The factory calibration page is talking to the probe: try again when it has finished!</source>
        <translation>工厂校准页面正在与探头通信：请在其结束后重试！</translation>
    </message>
    <message>
        <source>The probe&apos;s memory channel was not known when the values shown were made: download refused!</source>
        <translation>生成所示数值时设备通道未知：拒绝烧录！</translation>
    </message>
    <message>
        <source>The factory calibration page is writing the memory channel: try again when the download has finished!</source>
        <translation>工厂校准页面正在写入设备通道：请在烧录完成后再试！</translation>
    </message>
    <message>
        <source>Para (Read %1, since written by another window)</source>
        <translation>参数 (读取 %1，之后已被其他窗口写入)</translation>
    </message>
    <message>
        <source>The page keeps the data of the probe connected before.</source>
        <translation>页面保留之前所连接设备的数据。</translation>
    </message>
    <message>
        <source>Memory channel %1 may have been written in the command console</source>
        <translation>通道%1可能已在命令控制台中被写入</translation>
    </message>
    <message>
        <source>Erase flash erased memory channel %1</source>
        <translation>擦除闪存已擦除通道%1</translation>
    </message>
    <message>
        <source>Memory channel %1 may have changed while the port was closed</source>
        <translation>串口关闭期间通道%1可能已被更改</translation>
    </message>
    <message>
        <source>Another window wrote memory channel %1</source>
        <translation>其他窗口写入了通道%1</translation>
    </message>
    <message>
        <source>Reading the probe&apos;s memory channel before the download...</source>
        <translation>烧录前正在读取设备的通道...</translation>
    </message>
    <message>
        <source>Reading %1 before the download...</source>
        <translation>烧录前正在读取%1...</translation>
    </message>
    <message>
        <source>%1 Download refused!</source>
        <translation>%1 拒绝烧录！</translation>
    </message>
    <message>
        <source>%1 after this page read it: what the page read of it is no longer what it holds, and is read again. Download refused!</source>
        <translation>在本页读取之后，%1：本页读取的内容已不是该通道现在的内容，将重新读取。拒绝烧录！</translation>
    </message>
    <message>
        <source>%1 after this page read its name or date: what the page read of them is no longer what it holds, and is read again. Download refused!</source>
        <translation>在本页读取其名称或日期之后，%1：本页读取的名称或日期已不是该通道现在的内容，将重新读取。拒绝烧录！</translation>
    </message>
    <message>
        <source>The memory channel is half-written: %1 of %2 values are new, and the value sent last may be new too. The next Download writes the values shown again; ReGen composes with the matrix the groups were measured through.</source>
        <translation>通道只写入了一部分：%2个数值中%1个已更新，最后发送的数值也可能已更新。下次烧录将重新写入当前显示的数值；“再生成”将与测量各组时所经过的矩阵合成。</translation>
    </message>
    <message>
        <source>The memory channel is half-written: %1 of %2 values are new. The next Download writes the values shown again; ReGen composes with the matrix the groups were measured through.</source>
        <translation>通道只写入了一部分：%2个数值中%1个已更新。下次烧录将重新写入当前显示的数值；“再生成”将与测量各组时所经过的矩阵合成。</translation>
    </message>
    <message>
        <source>Another window wrote memory channel %1 after the values shown were made for it. Download writes them over what it wrote: download anyway?</source>
        <translation>其他窗口在本页显示的数值生成后写入了通道%1。烧录将用这些数值覆盖其写入的内容：仍要烧录吗？</translation>
    </message>
    <message>
        <source>%1 after the values shown were made for it. Download writes them over what the channel holds now: download anyway?</source>
        <translation>在本页显示的数值生成之后，%1。烧录将用这些数值覆盖该通道现在的内容：仍要烧录吗？</translation>
    </message>
    <message>
        <source>Para (Read %1, since changed)</source>
        <translation>参数 (读取 %1，之后已被更改)</translation>
    </message>
    <message>
        <source>The probe did not say who it is: the page keeps its data, asks again and writes nothing until it has.</source>
        <translation>设备未告知其身份：页面保留其数据并将再次询问，在得知之前不写入任何内容。</translation>
    </message>
    <message>
        <source>Erase flash may have erased memory channel %1</source>
        <translation>擦除闪存可能已擦除通道%1</translation>
    </message>
    <message>
        <source>Another probe replaced the one holding memory channel %1</source>
        <translation>现在应答的是另一台设备，它取代了保存通道%1的设备</translation>
    </message>
    <message>
        <source>Changing the display mode clears the measure data: change it?</source>
        <translation>更改显示模式将清除测量数据：确定更改吗？</translation>
    </message>
    <message>
        <source>The probe on the port did not say who it is: download refused!</source>
        <translation>串口上的设备未告知其身份：拒绝烧录！</translation>
    </message>
    <message>
        <source>Another probe is connected: download refused! Click Download again to write into it.</source>
        <translation>已连接另一台设备：拒绝烧录！请再次点击烧录以写入该设备。</translation>
    </message>
</context>
<context>
    <name>QXUserCalibration</name>
    <message>
        <source>Step 1</source>
        <translation>步骤1</translation>
    </message>
    <message>
        <source>Memory CH:</source>
        <translation>通道号：</translation>
    </message>
    <message>
        <source>Show All</source>
        <translation>显示全部通道</translation>
    </message>
    <message>
        <source>Memory CH name:</source>
        <translation>通道名称：</translation>
    </message>
    <message>
        <source>Step 2-1</source>
        <translation>步骤2-1</translation>
    </message>
    <message>
        <source>Import Ref</source>
        <translation>导入标准值</translation>
    </message>
    <message>
        <source>Step 4</source>
        <translation>步骤4</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>烧录</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其它</translation>
    </message>
    <message>
        <source>Export Ref</source>
        <translation>导出标准值</translation>
    </message>
    <message>
        <source>Show Set</source>
        <translation>显示设置</translation>
    </message>
    <message>
        <source>Show Error</source>
        <translation>显示误差</translation>
    </message>
    <message>
        <source>Param</source>
        <translation>设备参数</translation>
    </message>
    <message>
        <source>X:</source>
        <translation>X:</translation>
    </message>
    <message>
        <source>Y:</source>
        <translation>Y:</translation>
    </message>
    <message>
        <source>Z:</source>
        <translation>Z:</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Group counts:</source>
        <translation>显示组数：</translation>
    </message>
    <message>
        <source>Mode select:</source>
        <translation>测量模式：</translation>
    </message>
    <message>
        <source>Calcu params:</source>
        <translation>校准组数：</translation>
    </message>
    <message>
        <source>MES Times:</source>
        <translation>测试次数：</translation>
    </message>
    <message>
        <source>Step 2-2 : Ref</source>
        <translation>步骤2-2：标准值</translation>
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
        <source>Ref.1</source>
        <translation>标准值1</translation>
    </message>
    <message>
        <source>Ref.2</source>
        <translation>标准值2</translation>
    </message>
    <message>
        <source>Ref.3</source>
        <translation>标准值3</translation>
    </message>
    <message>
        <source>Ref.4</source>
        <translation>标准值4</translation>
    </message>
    <message>
        <source>Ref.5</source>
        <translation>标准值5</translation>
    </message>
    <message>
        <source>Step 3 : Mes</source>
        <translation>步骤3：测量值</translation>
    </message>
    <message>
        <source>Mes.1</source>
        <translation>测量值1</translation>
    </message>
    <message>
        <source>Mes</source>
        <translation>测量</translation>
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
        <source>Mes.5</source>
        <translation>测量值5</translation>
    </message>
    <message>
        <source>Other : Error</source>
        <translation>误差</translation>
    </message>
    <message>
        <source>Error.1</source>
        <translation>误差1</translation>
    </message>
    <message>
        <source>Error.2</source>
        <translation>误差2</translation>
    </message>
    <message>
        <source>Error.3</source>
        <translation>误差3</translation>
    </message>
    <message>
        <source>Error.4</source>
        <translation>误差4</translation>
    </message>
    <message>
        <source>Error.5</source>
        <translation>误差5</translation>
    </message>
    <message>
        <source>Serial port is not opened!</source>
        <translation>设备未连接！</translation>
    </message>
    <message>
        <source>The user calibration page is measuring a group: try again when its readings are done!</source>
        <translation>用户校准页面正在测量一组数据：请在测量完成后再试！</translation>
    </message>
    <message>
        <source>Another probe (device ID %1) is connected; the measured groups were measured with the probe %2. OK clears the measured groups, Cancel keeps them.</source>
        <translation>已连接另一个探头（设备ID %1）；测量数据是用探头 %2 测得的。“确认”将清除测量数据，“取消”则保留。</translation>
    </message>
    <message>
        <source>Set display mode failed!</source>
        <translation>设置测量模式失败！</translation>
    </message>
    <message>
        <source>Hide Error</source>
        <translation>隐藏误差</translation>
    </message>
    <message>
        <source>Hide Set</source>
        <translation>隐藏设置</translation>
    </message>
    <message>
        <source>Set memory channel failed!</source>
        <translation>设置通道失败！</translation>
    </message>
    <message>
        <source>Change memory channel will clear measure data,are you sure to change?</source>
        <translation>切换通道将清除测量数据，确定要切换吗？</translation>
    </message>
    <message>
        <source>Over range,mes times range is 1-50!</source>
        <translation>超出范围，测试次数范围为1-50！</translation>
    </message>
    <message>
        <source>Read Device ID failed!</source>
        <translation>读取设备ID失败！</translation>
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
        <source>Read color matrix parameter %1 failed!</source>
        <translation>读取矩阵参数%1失败！</translation>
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
        <source>The group keeps its previous values.</source>
        <translation>该组保留原来的数值。</translation>
    </message>
    <message>
        <source>Invalid calibration data, x should be in (0, 1)!</source>
        <translation>校准数据无效，x需要在(0,1)之间！</translation>
    </message>
    <message>
        <source>Invalid calibration data, y should be in (0, 1)!</source>
        <translation>校准数据无效，y需要在(0,1)之间！</translation>
    </message>
    <message>
        <source>Read memory channel failed, no calibration matrix was generated!</source>
        <translation>读取通道失败，未生成校准矩阵！</translation>
    </message>
    <message>
        <source>Memory channel 00 holds the factory calibration and cannot be calibrated!</source>
        <translation>通道00保存出厂校准，不能进行用户校准！</translation>
    </message>
    <message>
        <source>Calibration coefficient index %1: %2</source>
        <translation>校准系数序号%1：%2</translation>
    </message>
    <message>
        <source>Generate calibration coefficient succeed!</source>
        <translation>生成校准系数成功！</translation>
    </message>
    <message>
        <source>Invalid memory channel name: &quot;;&quot;, line breaks and characters outside Latin-1 cannot be stored in the probe!</source>
        <translation>通道名称无效：探头无法保存“;”、换行符和Latin-1以外的字符！</translation>
    </message>
    <message>
        <source>Download color matrix parameter succeed!</source>
        <translation>烧录矩阵参数成功！</translation>
    </message>
    <message>
        <source>Write download record %1 failed!</source>
        <translation>写入烧录记录%1失败！</translation>
    </message>
    <message>
        <source>file (*.userRef)</source>
        <translation>文件 (*.userRef)</translation>
    </message>
    <message>
        <source>Import data file %1 succeed!</source>
        <translation>导入数据文件%1成功！</translation>
    </message>
    <message>
        <source>Import data file succeed!</source>
        <translation>导入数据文件成功！</translation>
    </message>
    <message>
        <source>Import data file %1 failed!</source>
        <translation>导入数据文件%1失败！</translation>
    </message>
    <message>
        <source>Import data file failed!</source>
        <translation>导入数据文件失败！</translation>
    </message>
    <message>
        <source>data %1 error, should be in (0, 1)!</source>
        <translation>数据%1错误，需要在(0,1)之间！</translation>
    </message>
    <message>
        <source>data %1 error!</source>
        <translation>数据%1错误！</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Export data file %1 succeed!</source>
        <translation>导出数据文件%1成功！</translation>
    </message>
    <message>
        <source>Export data file succeed!</source>
        <translation>导出数据文件成功！</translation>
    </message>
    <message>
        <source>Export data file %1 failed!</source>
        <translation>导出数据文件%1失败！</translation>
    </message>
    <message>
        <source>Export data file failed!</source>
        <translation>导出数据文件失败！</translation>
    </message>
    <message>
        <source>Input parameter is overflow!</source>
        <translation>输入参数溢出！</translation>
    </message>
    <message>
        <source>Invalid calibration data, Lv should be positive!</source>
        <translation>校准数据无效，Lv需要大于0！</translation>
    </message>
    <message>
        <source>Invalid calibration reference data, all the data are 0!</source>
        <translation>校准标准值数据无效，全部数据为0！</translation>
    </message>
    <message>
        <source>Invalid calibration measure data, all the data are 0!</source>
        <translation>校准测量值数据无效，全部数据为0！</translation>
    </message>
    <message>
        <source>Invalid calibration result data, all the data are 0!</source>
        <translation>校准结果数据无效，全部数据为0！</translation>
    </message>
    <message>
        <source>Invalid calibration result data, the groups do not determine a matrix!</source>
        <translation>校准结果数据无效，这些颜色组无法确定矩阵！</translation>
    </message>
    <message>
        <source>Solidify color matrix parameter %1 failed!</source>
        <translation>烧录矩阵参数%1失败！</translation>
    </message>
    <message>
        <source>Solidify color matrix parameter failed!</source>
        <translation>烧录矩阵参数失败！</translation>
    </message>
    <message>
        <source>Solidify white color x failed!</source>
        <translation>烧录白点x失败！</translation>
    </message>
    <message>
        <source>Solidify white color y failed!</source>
        <translation>烧录白点y失败！</translation>
    </message>
    <message>
        <source>Solidify white color Lv failed!</source>
        <translation>烧录白点Lv失败！</translation>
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
        <source>Invalid calibration measure data, two groups measure the same colour (was the test colour changed between them?)!</source>
        <translation>无效的校准测量数据，有两组测量的是同一颜色（两组之间是否更换了测试颜色？）！</translation>
    </message>
    <message>
        <source>Invalid white point: x and y should be in (0, 1) and Lv should be positive, download refused!</source>
        <translation>白点无效：x和y需要在(0,1)之间且Lv需要大于0，拒绝烧录！</translation>
    </message>
    <message>
        <source>The memory channel name was not read from this channel: please read the channel again or type the name, download refused!</source>
        <translation>通道名称不是从该通道读取的：请重新读取通道或输入名称，拒绝烧录！</translation>
    </message>
    <message>
        <source>Write recovery file %1 failed: download refused, nothing was written!</source>
        <translation>写入恢复文件%1失败：拒绝烧录，未写入任何数据！</translation>
    </message>
    <message>
        <source>The memory channel name is empty: the name was not written, the channel keeps its name.</source>
        <translation>通道名称为空：未写入名称，通道保留原名称。</translation>
    </message>
    <message>
        <source>Remove recovery file %1 failed: please delete it, the memory channel is whole.</source>
        <translation>删除恢复文件%1失败：请手动删除，通道数据已完整。</translation>
    </message>
    <message>
        <source>Para (Read %1)</source>
        <translation>参数 (读取 %1)</translation>
    </message>
    <message>
        <source>Para (Generate %1)</source>
        <translation>参数 (生成 %1)</translation>
    </message>
    <message>
        <source>%1 is half-written: a Download begun %2 stopped part-way. Measurements through it are wrong until a Download into it completes.</source>
        <translation>%1只写入了一部分：%2开始的烧录中途停止。在向该通道烧录完成之前，通过它的测量值是错误的。</translation>
    </message>
    <message>
        <source>%1 was rewritten since a Download left it half-written: its recovery file is retired. Measure every group again before Download.</source>
        <translation>%1在烧录中断只写入一部分之后已被重写：其恢复文件已作废。烧录前请重新测量所有颜色组。</translation>
    </message>
    <message>
        <source>%1 may be half-written: its recovery file cannot be read. Measure every group again before Download, or delete the file if the channel was rewritten since.</source>
        <translation>%1可能只写入了一部分：无法读取其恢复文件。烧录前请重新测量所有颜色组；若通道此后已被重写，请删除该文件。</translation>
    </message>
    <message>
        <source>%1 was rewritten since a Download left it half-written: its recovery file could not be removed, please delete it. Measure every group again before Download.</source>
        <translation>%1在烧录中断只写入一部分之后已被重写：无法删除其恢复文件，请手动删除。烧录前请重新测量所有颜色组。</translation>
    </message>
    <message>
        <source>The memory channel is not read yet: the page keeps trying. Download stays off until it is read.</source>
        <translation>尚未读取通道：页面正在持续重试。读取完成前无法烧录。</translation>
    </message>
    <message>
        <source>Another window changed the probe&apos;s memory channel. Reading it clears the measure data: read it now?</source>
        <translation>其他窗口更改了设备的通道。读取该通道将清除测量数据：现在读取吗？</translation>
    </message>
    <message>
        <source>The page keeps its data; Download is refused while the probe is on another memory channel.</source>
        <translation>页面保留其数据；设备处于其他通道时拒绝烧录。</translation>
    </message>
    <message>
        <source>The probe&apos;s display mode changed during the measurement!</source>
        <translation>测量期间探头的显示模式已改变！</translation>
    </message>
    <message>
        <source>Group %1 was measured through %2: measure it again through %3</source>
        <translation>第%1组是通过%2测量的：请通过%3重新测量</translation>
    </message>
    <message>
        <source>The probe&apos;s memory channel is not known: no calibration matrix was generated!</source>
        <translation>设备当前通道未知：未生成校准矩阵！</translation>
    </message>
    <message>
        <source>Group %1 was measured while the probe&apos;s memory channel was not known: measure it again through %2</source>
        <translation>第%1组是在设备通道未知时测量的：请通过%2重新测量</translation>
    </message>
    <message>
        <source>The user calibration page is writing the memory channel: try again when the download has finished!</source>
        <translation>用户校准页面正在写入设备通道：请在烧录完成后再试！</translation>
    </message>
    <message>
        <source>Reading %1 before the download...</source>
        <translation>烧录前正在读取%1...</translation>
    </message>
    <message>
        <source>The memory channel is half-written: %1 of %2 values are new, and the value sent last may be new too.</source>
        <translation>通道只写入了一部分：%2个数值中%1个已更新，最后发送的数值也可能已更新。</translation>
    </message>
    <message>
        <source>The memory channel is half-written: %1 of %2 values are new.</source>
        <translation>通道只写入了一部分：%2个数值中%1个已更新。</translation>
    </message>
    <message>
        <source>The memory channel is still half-written from an earlier download.</source>
        <translation>通道仍是之前烧录时只写入了一部分的状态。</translation>
    </message>
    <message>
        <source>Mes.%1 is empty: measure it first!</source>
        <translation>测量值%1为空：请先测量该组！</translation>
    </message>
    <message>
        <source>%1 records this, so it is still known after a restart.</source>
        <translation>%1记录了这一情况，重新启动后仍可知晓。</translation>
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
        <source>Invalid memory channel name: &quot;;&quot;, line breaks and characters outside Latin-1 cannot be stored in the probe!</source>
        <translation>通道名称无效：探头无法保存“;”、换行符和Latin-1以外的字符！</translation>
    </message>
    <message>
        <source>The probe refused it.</source>
        <translation>探头拒绝了该命令。</translation>
    </message>
    <message>
        <source>%1 is half-written: Download from %2 again to put it right.</source>
        <translation>%1只写入了一部分：从%2重新烧录即可修复。</translation>
    </message>
    <message>
        <source>Writing memory channel %1...</source>
        <translation>正在烧录通道%1...</translation>
    </message>
    <message>
        <source>Memory channel %1 may have changed since the name shown was typed for it. Download writes that name over it: download anyway?</source>
        <translation>输入所示名称之后，通道%1可能已被改写。烧录会用该名称覆盖它：仍要烧录吗？</translation>
    </message>
    <message>
        <source>Cancelled: nothing was written.</source>
        <translation>已取消：未写入任何内容。</translation>
    </message>
    <message>
        <source>The probe&apos;s memory changed while the copy read it: nothing was written, please download again!</source>
        <translation>复制读取期间探头存储已被改写：未写入任何内容，请重新烧录！</translation>
    </message>
</context>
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
    <message>
        <source>Half-written by a user calibration download that stopped part-way.</source>
        <translation>用户校准烧录中途停止，只写入了一部分。</translation>
    </message>
    <message>
        <source>Its recovery file cannot be read: it may be half-written.</source>
        <translation>无法读取其恢复文件：可能只写入了一部分。</translation>
    </message>
    <message>
        <source>(half-written)</source>
        <translation>（只写入了一部分）</translation>
    </message>
    <message>
        <source>%1 (half-written)</source>
        <translation>%1（只写入了一部分）</translation>
    </message>
    <message>
        <source>Half-written by an interrupted download: %1</source>
        <translation>因烧录中断只写入了一部分：%1</translation>
    </message>
</context>
<context>
    <name>qxUserCaliHelp</name>
    <message>
        <source>en</source>
        <comment>language of the help pictures: the suffix of their file names</comment>
        <translation>zh</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
</context>
</TS>
