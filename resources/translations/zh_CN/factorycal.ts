<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QXFactoryCalibration</name>
    <message>
        <source>Calibration Data</source>
        <translation>校准数据</translation>
    </message>
    <message>
        <source>Group counts:</source>
        <translation>组数：</translation>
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
        <translation>模式选择：</translation>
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
        <translation>计算参数：</translation>
    </message>
    <message>
        <source>Import Ref</source>
        <translation>导入参考值</translation>
    </message>
    <message>
        <source>Export Ref</source>
        <translation>导出参考值</translation>
    </message>
    <message>
        <source>MES Times:</source>
        <translation>测量次数：</translation>
    </message>
    <message>
        <source>Will Read first!</source>
        <translation>将先读取通道！</translation>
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
        <translation>参考值</translation>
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
        <translation>存储通道：</translation>
    </message>
    <message>
        <source>Show All</source>
        <translation>显示全部</translation>
    </message>
    <message>
        <source>Memory CH name:</source>
        <translation>存储通道名称：</translation>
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
        <translation>下载</translation>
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
        <translation>清除</translation>
    </message>
    <message>
        <source>Set display mode succeed!</source>
        <translation>设置显示模式成功！</translation>
    </message>
    <message>
        <source>Set display mode failed!</source>
        <translation>设置显示模式失败！</translation>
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
        <translation>命令执行错误，超时！</translation>
    </message>
    <message>
        <source>Serial port is not opened!</source>
        <translation>串口未打开！</translation>
    </message>
    <message>
        <source>Change memory channel will clear measure data,are you sure to change?</source>
        <translation>切换存储通道将清除测量数据，确定切换吗？</translation>
    </message>
    <message>
        <source>Set memory channel failed!</source>
        <translation>设置存储通道失败！</translation>
    </message>
    <message>
        <source>Over range,mes times range is 1-50!</source>
        <translation>超出范围，测量次数范围为1-50！</translation>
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
        <translation>格式错误！</translation>
    </message>
    <message>
        <source>Read memory channel failed!</source>
        <translation>读取存储通道失败！</translation>
    </message>
    <message>
        <source>Read memory channel name failed!</source>
        <translation>读取存储通道名称失败！</translation>
    </message>
    <message>
        <source>Read date failed!</source>
        <translation>读取日期失败！</translation>
    </message>
    <message>
        <source>Read color matrix parameter %1 failed!</source>
        <translation>读取颜色矩阵参数%1失败！</translation>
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
        <translation>校准数据无效，x应在(0, 1)之间！</translation>
    </message>
    <message>
        <source>Invalid calibration data, y should be in (0, 1)!</source>
        <translation>校准数据无效，y应在(0, 1)之间！</translation>
    </message>
    <message>
        <source>Invalid calibration data, Lv should be positive!</source>
        <translation>校准数据无效，Lv应为正数！</translation>
    </message>
    <message>
        <source>Invalid calibration reference data, all the data are 0!</source>
        <translation>校准参考数据无效，所有数据均为0！</translation>
    </message>
    <message>
        <source>Invalid calibration measure data, all the data are 0!</source>
        <translation>校准测量数据无效，所有数据均为0！</translation>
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
        <translation>校准结果数据无效，所有数据均为0！</translation>
    </message>
    <message>
        <source>data %1 error, should be in (0, 1)!</source>
        <translation>数据%1错误，应在(0, 1)之间！</translation>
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
        <translation>颜色矩阵参数无效，拒绝下载！</translation>
    </message>
    <message>
        <source>Invalid white color, download refused!</source>
        <translation>白色参数无效，拒绝下载！</translation>
    </message>
    <message>
        <source>Solidify color matrix parameter %1 failed!</source>
        <translation>固化颜色矩阵参数%1失败！</translation>
    </message>
    <message>
        <source>Solidify color matrix parameter failed!</source>
        <translation>固化颜色矩阵参数失败！</translation>
    </message>
    <message>
        <source>Solidify white color x failed!</source>
        <translation>固化白色x失败！</translation>
    </message>
    <message>
        <source>Solidify white color y failed!</source>
        <translation>固化白色y失败！</translation>
    </message>
    <message>
        <source>Solidify white color Lv failed!</source>
        <translation>固化白色Lv失败！</translation>
    </message>
    <message>
        <source>Solidify memory channel name failed!</source>
        <translation>固化存储通道名称失败！</translation>
    </message>
    <message>
        <source>Solidify calibration date&amp;time failed!</source>
        <translation>固化校准日期时间失败！</translation>
    </message>
    <message>
        <source>Download color matrix parameter succeed!</source>
        <translation>下载颜色矩阵参数成功！</translation>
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
        <source>The memory channel name is empty: please type a name, download refused!</source>
        <translation>通道名称为空：请输入名称，拒绝烧录！</translation>
    </message>
    <message>
        <source>Invalid memory channel name: ";", line breaks and characters outside Latin-1 cannot be stored in the probe!</source>
        <translation>通道名称无效：探头无法保存“;”、换行符和Latin-1以外的字符！</translation>
    </message>
    <message>
        <source>The memory channel is half-written: composing with the matrix it held before the download.</source>
        <translation>通道只写入了一部分：与烧录前通道中的矩阵合成。</translation>
    </message>
    <message>
        <source>Another window changed the probe's memory channel. Reading it clears the measure data and the generated matrix: read it now?</source>
        <translation>其他窗口更改了设备的通道。读取该通道将清除测量数据和生成的矩阵：现在读取吗？</translation>
    </message>
    <message>
        <source>The page keeps its data; Download is refused while the probe is on another memory channel.</source>
        <translation>页面保留其数据；设备处于其他通道时拒绝烧录。</translation>
    </message>
    <message>
        <source>The memory channel is half-written: generate or import its matrix before downloading!</source>
        <translation>通道只写入了一部分：烧录前请先生成或导入矩阵！</translation>
    </message>
    <message>
        <source>The memory channel is half-written and the matrix it held before is unknown: generate without ReGen or import the matrix!</source>
        <translation>通道只写入了一部分且烧录前的矩阵未知：请不勾选ReGen生成或导入矩阵！</translation>
    </message>
    <message>
        <source>%1 of %2 readings were used for group %3.</source>
        <translation>组%3：%2次读数中使用了%1次。</translation>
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
        <source>The memory channel is half-written: %1 of %2 values are new. The next Download writes the values shown again; ReGen composes with the matrix the channel held before the download.</source>
        <translation>通道只写入了一部分：%2个数值中%1个已更新。下次烧录将重新写入当前显示的数值；ReGen将与烧录前通道中的矩阵合成。</translation>
    </message>
    <message>
        <source>The memory channel name was not read from this channel: please read the channel again or type the name, download refused!</source>
        <translation>通道名称不是从该通道读取的：请重新读取通道或输入名称，拒绝烧录！</translation>
    </message>
    <message>
        <source>The memory channel is still half-written from an earlier download: the next Download writes the values shown again.</source>
        <translation>通道仍是之前烧录时只写入了一部分的状态：下次烧录将重新写入当前显示的数值。</translation>
    </message>
</context>
</TS>
