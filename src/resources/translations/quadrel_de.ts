<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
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
</TS>
