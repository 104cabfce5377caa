<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>zelttest</name>
    <message>
        <source>Hello</source>
        <translation>Привет (ru)</translation>
    </message>
</context>
</TS>
