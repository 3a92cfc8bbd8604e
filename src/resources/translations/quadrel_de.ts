<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>QComboBox</name>
    <message>
        <source>Open the combo box selection popup</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Toolbar</name>
    <message>
        <source>Load File</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Search Interface</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Search Quadrel</source>
        <translation>Search devices</translation>
    </message>
    <message>
        <source>Load from QDR</source>
        <translation>Read from Quadrel</translation>
    </message>
    <message>
        <source>Save into QDR</source>
        <translation>Write to Quadrel</translation>
    </message>
</context>
<context>
    <name>core</name>
    <message>
        <source>the Quadrel at %1 could not be reached</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the Quadrel at %1 did not answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the Quadrel at %1 could not be reached: no reply came through the interface module</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the Quadrel at %1 could not be reached: the interface module took no request</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DMX 512</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DALI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sequence</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I2C</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
