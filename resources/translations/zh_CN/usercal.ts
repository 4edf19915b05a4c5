<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="zh_CN">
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
        <translation type="unfinished" />
    </message>
    <message>
        <source>Y:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Z:</source>
        <translation type="unfinished" />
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
        <translation type="unfinished" />
    </message>
    <message>
        <source>y:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Lv:</source>
        <translation type="unfinished" />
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
        <translation>串口未打开！</translation>
    </message>
    <message>
        <source>Set display mode failed!</source>
        <translation>设置显示模式失败！</translation>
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
        <translation>读取颜色矩阵参数%1失败！</translation>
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
        <translation>校准系数%1：%2</translation>
    </message>
    <message>
        <source>Generate calibration coefficient succeed!</source>
        <translation>生成校准系数成功！</translation>
    </message>
    <message>
        <source>Invalid memory channel name: ";", line breaks and characters outside Latin-1 cannot be stored in the probe!</source>
        <translation>通道名称无效：探头无法保存“;”、换行符和Latin-1以外的字符！</translation>
    </message>
    <message>
        <source>Download color matrix parameter succeed!</source>
        <translation>烧录颜色矩阵参数成功！</translation>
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
        <translation>固化颜色矩阵参数%1失败！</translation>
    </message>
    <message>
        <source>Solidify color matrix parameter failed!</source>
        <translation>固化颜色矩阵参数失败！</translation>
    </message>
    <message>
        <source>Solidify white color x failed!</source>
        <translation>固化白点x失败！</translation>
    </message>
    <message>
        <source>Solidify white color y failed!</source>
        <translation>固化白点y失败！</translation>
    </message>
    <message>
        <source>Solidify white color Lv failed!</source>
        <translation>固化白点Lv失败！</translation>
    </message>
    <message>
        <source>Solidify memory channel name failed!</source>
        <translation>固化通道名称失败！</translation>
    </message>
    <message>
        <source>Solidify calibration date&amp;time failed!</source>
        <translation>固化校准日期时间失败！</translation>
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
        <source>The memory channel is half-written: composing with the matrix it held before the download.</source>
        <translation>通道只写入了一部分：与烧录前通道中的矩阵合成。</translation>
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
        <source>%1 of %2 readings were used.</source>
        <translation>%2次读数中使用了%1次。</translation>
    </message>
    <message>
        <source>The memory channel is half-written: %1 of %2 values are new. The matrix it held before is kept; the next Download composes the new fit with it.</source>
        <translation>通道只写入了一部分：%2个数值中%1个已更新。烧录前的矩阵已保留；下次烧录将用它合成新的拟合结果。</translation>
    </message>
    <message>
        <source>The download record %1 holds that matrix too.</source>
        <translation>烧录记录%1中也保存了该矩阵。</translation>
    </message>
    <message>
        <source>The memory channel is still half-written from an earlier download; the next Download composes the new fit with the matrix it held before.</source>
        <translation>通道仍是之前烧录时只写入了一部分的状态；下次烧录将用烧录前的矩阵合成新的拟合结果。</translation>
    </message>
</context>
</TS>