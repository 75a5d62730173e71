<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CallLogStore</name>
    <message numerus="yes">
        <source>Shared log offline, %n calls waiting</source>
        <translation>
            <numerusform>Shared log offline, %n call waiting</numerusform>
            <numerusform>Shared log offline, %n calls waiting</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Shared log on %1, sending %n calls</source>
        <translation>
            <numerusform>Shared log on %1, sending %n call</numerusform>
            <numerusform>Shared log on %1, sending %n calls</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CallLogWindow</name>
    <message numerus="yes">
        <source> days</source>
        <comment>after the number of days calls are kept</comment>
        <extracomment>Call Log window: what follows the number of days calls are kept, space included</extracomment>
        <translation>
            <numerusform> day</numerusform>
            <numerusform> days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n times</source>
        <extracomment>How often a caller called before: &quot;once&quot;, &quot;2 times&quot;</extracomment>
        <translation>
            <numerusform>once</numerusform>
            <numerusform>%n times</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SharedLogConnection</name>
    <message numerus="yes">
        <source>it holds %n table(s) but no schema_info</source>
        <translation>
            <numerusform>it holds %n table but no schema_info</numerusform>
            <numerusform>it holds %n tables but no schema_info</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>UnitAccessibility</name>
    <message numerus="yes">
        <source>%n minutes</source>
        <extracomment>How long a call has lasted, read by screen readers</extracomment>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hours</source>
        <extracomment>How long a call has lasted, read by screen readers</extracomment>
        <translation>
            <numerusform>%n hour</numerusform>
            <numerusform>%n hours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>in %n seconds</source>
        <extracomment>How long until the unit window tries to connect again, read by screen readers after &quot;Next connection attempt&quot;</extracomment>
        <translation>
            <numerusform>in %n second</numerusform>
            <numerusform>in %n seconds</numerusform>
        </translation>
    </message>
</context>
</TS>
