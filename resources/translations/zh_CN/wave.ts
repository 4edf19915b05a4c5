<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>qxWaveForm</name>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Sampling Number</source>
        <translation>采样数</translation>
    </message>
    <message>
        <source>Decimation Interval</source>
        <translation>采样间隔</translation>
    </message>
    <message>
        <source>Set Waveform sampling conditions according 
to Sync Mode</source>
        <translation>请注意采样参数设置与屏幕的频率关系</translation>
    </message>
    <message>
        <source>Will Read first!</source>
        <translation>读取数据！</translation>
    </message>
    <message>
        <source>Auto SWD</source>
        <translation>自动波形采集</translation>
    </message>
    <message>
        <source>Manual SWD</source>
        <translation>手动波形采集</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>过滤器</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常速度</translation>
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
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Flicker(Max)</source>
        <translation>闪烁(Max)</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>Detected Freq.</source>
        <translation>检测频率</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Max.</source>
        <translation>最大</translation>
    </message>
    <message>
        <source>Min.</source>
        <translation>最小</translation>
    </message>
    <message>
        <source>Ave.</source>
        <translation>平均</translation>
    </message>
    <message>
        <source>Serial port is not opened!</source>
        <translation>设备未连接！</translation>
    </message>
    <message>
        <source>Over range,decimation interval range is 1-100!</source>
        <translation>超出范围，采样间隔范围为1-100！</translation>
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
        <source>The file already exists,please rename this file!</source>
        <translation>文件已存在，请重新命名！</translation>
    </message>
    <message>
        <source>The file could not be written!</source>
        <translation>文件无法写入！</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;cd/m&lt;span style=&quot; vertical-align:super;&quot;&gt;2&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;cd/m&lt;span style=&quot; vertical-align:super;&quot;&gt;2&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Frequency[Hz]</source>
        <translation>频率[Hz]</translation>
    </message>
    <message>
        <source>Flicker[dB]</source>
        <translation>闪烁[dB]</translation>
    </message>
    <message>
        <source>Time[sec]</source>
        <translation>时间[秒]</translation>
    </message>
</context>
<context>
    <name>qxWaveFormJWA</name>
    <message>
        <source>A continuous waveform measurement is running: stop it on the waveform page first!</source>
        <translation>连续波形测量正在进行：请先在波形页停止测量！</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Sampling Number</source>
        <translation>采样数</translation>
    </message>
    <message>
        <source>Decimation Interval</source>
        <translation>采样间隔</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>传感器</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y(Lv)</source>
        <translation>Y(Lv)</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>Set Waveform sampling conditions according 
to Sync Mode</source>
        <translation>请注意采样参数设置与屏幕的频率关系</translation>
    </message>
    <message>
        <source>Will Read first!</source>
        <translation>读取数据！</translation>
    </message>
    <message>
        <source>Auto SWD</source>
        <translation>自动波形采集</translation>
    </message>
    <message>
        <source>Manual SWD</source>
        <translation>手动波形采集</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>过滤器</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常速度</translation>
    </message>
    <message>
        <source>Continuous</source>
        <translation>连续测量</translation>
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
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Flicker(Max)</source>
        <translation>闪烁(Max)</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>Detected Freq.</source>
        <translation>检测频率</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Max.</source>
        <translation>最大</translation>
    </message>
    <message>
        <source>Min.</source>
        <translation>最小</translation>
    </message>
    <message>
        <source>Ave.</source>
        <translation>平均</translation>
    </message>
    <message>
        <source>Serial port is not opened!</source>
        <translation>设备未连接！</translation>
    </message>
    <message>
        <source>Over range,decimation interval range is 1-100!</source>
        <translation>超出范围，采样间隔范围为1-100！</translation>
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
        <source>The file already exists,please rename this file!</source>
        <translation>文件已存在，请重新命名！</translation>
    </message>
    <message>
        <source>The file could not be written!</source>
        <translation>文件无法写入！</translation>
    </message>
    <message>
        <source>Export datas successfully!</source>
        <translation>导出数据成功！</translation>
    </message>
    <message>
        <source>At least one curve must be checked to show!</source>
        <translation>至少需要选择一条曲线显示！</translation>
    </message>
    <message>
        <source>Sampling measure is failed!</source>
        <translation>采样测量失败！</translation>
    </message>
    <message>
        <source>Received measure datas format is error!</source>
        <translation>接收的测量数据格式错误！</translation>
    </message>
    <message>
        <source>Set display mode failed!</source>
        <translation>设置测量模式失败！</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;cd/m&lt;span style=&quot; vertical-align:super;&quot;&gt;2&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;cd/m&lt;span style=&quot; vertical-align:super;&quot;&gt;2&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Frequency[Hz]</source>
        <translation>频率[Hz]</translation>
    </message>
    <message>
        <source>Flicker[dB]</source>
        <translation>闪烁[dB]</translation>
    </message>
    <message>
        <source>The display mode changed during the measurement: the waveform was not kept.</source>
        <translation>测量期间测量模式已改变：未保留此波形。</translation>
    </message>
</context>
<context>
    <name>qxWaveResponseTime</name>
    <message>
        <source>A response-time capture is running: stop the response-time capture on its page first!</source>
        <translation>响应时间捕获正在进行：请先在响应时间页停止捕获！</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Show Picture</source>
        <translation>显示图片</translation>
    </message>
    <message>
        <source>Sampling Number</source>
        <translation>采样数</translation>
    </message>
    <message>
        <source>Decimation Interval</source>
        <translation>采样间隔</translation>
    </message>
    <message>
        <source>Auto Capture Wave</source>
        <translation>自动捕获波形</translation>
    </message>
    <message>
        <source>Screen Freq[Hz]</source>
        <translation>屏幕频率[Hz]</translation>
    </message>
    <message>
        <source>Measure Delay[ms]</source>
        <translation>测量延时[ms]</translation>
    </message>
    <message>
        <source>Start Threshold</source>
        <translation>起始阈值</translation>
    </message>
    <message>
        <source>End Threshold</source>
        <translation>结束阈值</translation>
    </message>
    <message>
        <source>GrayL1</source>
        <translation>灰阶1</translation>
    </message>
    <message>
        <source>GrayL2</source>
        <translation>灰阶2</translation>
    </message>
    <message>
        <source>GrayL3</source>
        <translation>灰阶3</translation>
    </message>
    <message>
        <source>Interval[ms]</source>
        <translation>间隔[ms]</translation>
    </message>
    <message>
        <source>Double-click</source>
        <translation>双击</translation>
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
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>复位</translation>
    </message>
    <message>
        <source>Reanalysis</source>
        <translation>重新分析</translation>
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
        <source>Failed to measure waveform!</source>
        <translation>波形测量失败！</translation>
    </message>
    <message>
        <source>Received measure datas format is error!</source>
        <translation>接收的测量数据格式错误！</translation>
    </message>
    <message>
        <source>Sampling Number is too low!</source>
        <translation>采样数太少！</translation>
    </message>
    <message>
        <source>Show wave successfully!</source>
        <translation>显示波形成功！</translation>
    </message>
    <message>
        <source>The start threshold range is 0 to 50!</source>
        <translation>起始阈值范围为0到50！</translation>
    </message>
    <message>
        <source>The end threshold range is 50 to 100!</source>
        <translation>结束阈值范围为50到100！</translation>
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
        <source>The file already exists,please rename this file!</source>
        <translation>文件已存在，请重新命名！</translation>
    </message>
    <message>
        <source>Export datas successfully!</source>
        <translation>导出数据成功！</translation>
    </message>
    <message>
        <source>Export datas failed: %1</source>
        <translation>导出数据失败：%1</translation>
    </message>
    <message>
        <source>The screen frequency must give at least one sample per frame!</source>
        <translation>屏幕频率须使每帧至少有一个采样点！</translation>
    </message>
    <message>
        <source>Over range,decimation interval range is 1-100!</source>
        <translation>超出范围，采样间隔范围为1-100！</translation>
    </message>
    <message>
        <source>The probe is still sending the stopped capture, please try again later!</source>
        <translation>探头仍在发送已停止的采集数据，请稍后再试！</translation>
    </message>
    <message>
        <source>Measurement stopped.</source>
        <translation>测量已停止。</translation>
    </message>
    <message>
        <source>Failed to measure waveform! The automatic capture has stopped.</source>
        <translation>波形测量失败！自动捕获已停止。</translation>
    </message>
    <message>
        <source>1024</source>
        <translation>1024</translation>
    </message>
    <message>
        <source>2048</source>
        <translation>2048</translation>
    </message>
    <message>
        <source>4096</source>
        <translation>4096</translation>
    </message>
    <message>
        <source>8192</source>
        <translation>8192</translation>
    </message>
    <message>
        <source>16384</source>
        <translation>16384</translation>
    </message>
    <message>
        <source>32767</source>
        <translation>32767</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>60</source>
        <translation>60</translation>
    </message>
    <message>
        <source>500</source>
        <translation>500</translation>
    </message>
    <message>
        <source>10</source>
        <translation>10</translation>
    </message>
    <message>
        <source>90</source>
        <translation>90</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>255</source>
        <translation>255</translation>
    </message>
    <message>
        <source>1000</source>
        <translation>1000</translation>
    </message>
    <message>
        <source>Time[sec]</source>
        <translation>时间[秒]</translation>
    </message>
    <message>
        <source>Stopping: the run on its way is kept. Press Stop again to drop it.</source>
        <translation>正在停止：正在传回的这次测量将保留。再按一次“停止”则放弃它。</translation>
    </message>
    <message>
        <source>The display mode changed during the measurement: the waveform was not kept.</source>
        <translation>测量期间测量模式已改变：未保留此波形。</translation>
    </message>
</context>
</TS>
