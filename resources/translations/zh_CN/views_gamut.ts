<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="zh_CN">
<context>
    <name>qxColorGamut</name>
    <message>
        <location filename="../../../views/qxColorGamut.ui" line="7" />
        <source>qxColorGamut</source>
        <translation>色域</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.ui" line="11" />
        <location filename="../../../views/qxColorGamut.ui" line="69" />
        <location filename="../../../views/qxColorGamut.ui" line="102" />
        <location filename="../../../views/qxColorGamut.ui" line="135" />
        <location filename="../../../views/qxColorGamut.ui" line="168" />
        <source>Mes</source>
        <translation>测量</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.ui" line="19" />
        <source>x:</source>
        <translation>x:</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.ui" line="25" />
        <source>y:</source>
        <translation>y:</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.ui" line="31" />
        <source>Lv:</source>
        <translation>Lv:</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.ui" line="44" />
        <source>Mes.1</source>
        <translation>测量1</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.ui" line="77" />
        <source>Mes.2</source>
        <translation>测量2</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.ui" line="110" />
        <source>Mes.3</source>
        <translation>测量3</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.ui" line="143" />
        <source>Mes.4</source>
        <translation>测量4</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.ui" line="194" />
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.ui" line="198" />
        <source>NTSC:</source>
        <translation>NTSC:</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.ui" line="208" />
        <source>sRGB:</source>
        <translation>sRGB:</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.ui" line="218" />
        <source>DCI-P3:</source>
        <translation>DCI-P3:</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.ui" line="228" />
        <source>BT.2020:</source>
        <translation>BT.2020:</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.ui" line="244" />
        <source>Calculate</source>
        <translation>计算</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.ui" line="250" />
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.cpp" line="84" />
        <source>Set display mode failed!</source>
        <translation>设置显示模式失败！</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.cpp" line="138" />
        <source>Serial port is not opened!</source>
        <translation>串口未打开！</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.cpp" line="158" />
        <source>Measurement is failed!</source>
        <translation>测量失败！</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.cpp" line="164" />
        <source>Format error!</source>
        <translation>格式错误！</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.cpp" line="236" />
        <source>file (*.csv)</source>
        <translation>文件 (*.csv)</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.cpp" line="259" />
        <location filename="../../../views/qxColorGamut.cpp" line="260" />
        <source>Export failed!</source>
        <translation>导出失败！</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamut.cpp" line="264" />
        <source>Export successfully!</source>
        <translation>导出成功！</translation>
    </message>
</context>
<context>
    <name>qxColorGamutHoseShose</name>
    <message>
        <location filename="../../../views/qxColorGamutHoseShose.cpp" line="39" />
        <source>qxColorGamutHoseShose</source>
        <translation>色域图</translation>
    </message>
    <message>
        <location filename="../../../views/qxColorGamutHoseShose.cpp" line="143" />
        <location filename="../../../views/qxColorGamutHoseShose.cpp" line="147" />
        <source>%1</source>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>qxSpectrum</name>
    <message>
        <location filename="../../../views/qxSpectrum.ui" line="20" />
        <location filename="../../../views/qxSpectrum.ui" line="29" />
        <source>Measure</source>
        <translation>测量</translation>
    </message>
    <message>
        <location filename="../../../views/qxSpectrum.ui" line="39" />
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <location filename="../../../views/qxSpectrum.ui" line="49" />
        <location filename="../../../views/qxSpectrum.cpp" line="133" />
        <source>Line</source>
        <translation>曲线</translation>
    </message>
    <message>
        <location filename="../../../views/qxSpectrum.ui" line="59" />
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <location filename="../../../views/qxSpectrum.ui" line="65" />
        <source>x:</source>
        <translation>x:</translation>
    </message>
    <message>
        <location filename="../../../views/qxSpectrum.ui" line="79" />
        <source>y:</source>
        <translation>y:</translation>
    </message>
    <message>
        <location filename="../../../views/qxSpectrum.ui" line="93" />
        <source>Lv:</source>
        <translation>Lv:</translation>
    </message>
    <message>
        <location filename="../../../views/qxSpectrum.cpp" line="46" />
        <location filename="../../../views/qxSpectrum.cpp" line="120" />
        <source>Nanometers</source>
        <translation>波长(nm)</translation>
    </message>
    <message>
        <location filename="../../../views/qxSpectrum.cpp" line="46" />
        <location filename="../../../views/qxSpectrum.cpp" line="120" />
        <source>Radiance(e-06)</source>
        <translation>辐亮度(e-06)</translation>
    </message>
    <message>
        <location filename="../../../views/qxSpectrum.cpp" line="70" />
        <source>Serial port is not opened!</source>
        <translation>串口未打开！</translation>
    </message>
    <message>
        <location filename="../../../views/qxSpectrum.cpp" line="82" />
        <source>Set display mode failed!</source>
        <translation>设置显示模式失败！</translation>
    </message>
    <message>
        <location filename="../../../views/qxSpectrum.cpp" line="90" />
        <source>Mes failed!</source>
        <translation>测量失败！</translation>
    </message>
    <message>
        <location filename="../../../views/qxSpectrum.cpp" line="95" />
        <location filename="../../../views/qxSpectrum.cpp" line="110" />
        <source>Format error!</source>
        <translation>格式错误！</translation>
    </message>
    <message>
        <location filename="../../../views/qxSpectrum.cpp" line="106" />
        <source>Get SpectrumData failed!</source>
        <translation>获取光谱数据失败！</translation>
    </message>
    <message>
        <location filename="../../../views/qxSpectrum.cpp" line="133" />
        <source>Hist.</source>
        <translation>直方图</translation>
    </message>
    <message>
        <location filename="../../../views/qxSpectrum.cpp" line="143" />
        <source>The file already exists,please rename this file!</source>
        <translation>文件已存在，请重新命名！</translation>
    </message>
    <message>
        <location filename="../../../views/qxSpectrum.cpp" line="154" />
        <source>Export failed!</source>
        <translation>导出失败！</translation>
    </message>
    <message>
        <location filename="../../../views/qxSpectrum.cpp" line="159" />
        <source>Saving the picture failed!</source>
        <translation>保存图片失败！</translation>
    </message>
</context>
</TS>