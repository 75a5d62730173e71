<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AccessibleLine</name>
    <message>
        <source>Select the line for the caller editor and the keys</source>
        <translation>Leitung für den Anrufer-Editor und die Tasten wählen</translation>
    </message>
</context>
<context>
    <name>AddUnitDialog</name>
    <message>
        <source>Add a new ZAVI Zaverid Unit</source>
        <translation>Neue ZAVI-Zaverid-Anlage hinzufügen</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>A host name or an IP address</source>
        <translation>Ein Hostname oder eine IP-Adresse</translation>
    </message>
    <message>
        <source>1 to 65535; 8080 unless the unit was set otherwise</source>
        <translation>1 bis 65535; 8080, sofern die Anlage nicht anders eingestellt ist</translation>
    </message>
    <message>
        <source>The user name to log in with</source>
        <translation>Der Benutzername für die Anmeldung</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>Enter the unit&apos;s address (a name or an IP address).</source>
        <translation>Geben Sie die Adresse der Anlage ein (einen Namen oder eine IP-Adresse).</translation>
    </message>
    <message>
        <source>The port must be a number from 1 to 65535.</source>
        <translation>Der Port muss eine Zahl von 1 bis 65535 sein.</translation>
    </message>
</context>
<context>
    <name>BoardFeed</name>
    <message>
        <source>Talent board</source>
        <translation>Moderatorenanzeige</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Leitungen</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Wartend</translation>
    </message>
    <message>
        <source>On air</source>
        <translation>Auf Sendung</translation>
    </message>
    <message>
        <source>Studio chat</source>
        <translation>Studio-Chat</translation>
    </message>
    <message>
        <source>No callers waiting</source>
        <translation>Keine Anrufer in der Warteschleife</translation>
    </message>
    <message>
        <source>Nobody on air</source>
        <translation>Niemand auf Sendung</translation>
    </message>
    <message>
        <source>Stale: no current data from the unit</source>
        <translation>Veraltet: keine aktuellen Daten vom Gerät</translation>
    </message>
    <message>
        <source>Board lost the program, reconnecting</source>
        <translation>Verbindung zum Programm verloren, verbinde neu</translation>
    </message>
    <message>
        <source>Board password</source>
        <translation>Passwort der Anzeige</translation>
    </message>
    <message>
        <source>Open the board</source>
        <translation>Anzeige öffnen</translation>
    </message>
    <message>
        <source>Wrong password</source>
        <translation>Falsches Passwort</translation>
    </message>
    <message>
        <source>Message to the studio chat</source>
        <extracomment>Label of the talent board&apos;s field for a chat message from the host</extracomment>
        <translation>Nachricht an den Studio-Chat</translation>
    </message>
    <message>
        <source>Send</source>
        <extracomment>Button of the talent board that sends the host&apos;s chat message</extracomment>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Not sent: the board may not write to the chat, or the unit is not connected.</source>
        <translation>Nicht gesendet: Die Anzeige darf nicht in den Chat schreiben, oder das Gerät ist nicht verbunden.</translation>
    </message>
</context>
<context>
    <name>BoardServer</name>
    <message>
        <source>&quot;%1&quot; is not an address to listen on.</source>
        <translation>„%1“ ist keine Adresse, an der gelauscht werden kann.</translation>
    </message>
    <message>
        <source>A board on an address other than loopback needs a password.</source>
        <translation>Eine Anzeige an einer anderen Adresse als Loopback braucht ein Passwort.</translation>
    </message>
    <message>
        <source>The port must be below 65535: the next one carries the live data.</source>
        <translation>Der Port muss unter 65535 liegen: Der nächste trägt die Live-Daten.</translation>
    </message>
    <message>
        <source>Cannot listen on %1 port %2: %3</source>
        <translation>Kann nicht an %1 Port %2 lauschen: %3</translation>
    </message>
    <message>
        <source>Cannot listen on %1 port %2.</source>
        <translation>Kann nicht an %1 Port %2 lauschen.</translation>
    </message>
    <message>
        <source>Cannot serve HTTPS on %1 port %2: is the port free, and does the key belong to the certificate?</source>
        <translation>HTTPS auf %1 Port %2 nicht möglich: Ist der Port frei, und gehört der Schlüssel zum Zertifikat?</translation>
    </message>
    <message>
        <source>HTTPS needs both a certificate and its key.</source>
        <translation>HTTPS braucht ein Zertifikat und seinen Schlüssel.</translation>
    </message>
    <message>
        <source>This PC&apos;s Qt has no TLS library, so the board cannot use HTTPS.</source>
        <translation>Qt hat auf diesem PC keine TLS-Bibliothek; die Anzeige kann kein HTTPS nutzen.</translation>
    </message>
    <message>
        <source>Cannot read the certificate %1: %2</source>
        <translation>Das Zertifikat %1 ist nicht lesbar: %2</translation>
    </message>
    <message>
        <source>Cannot read the key %1: %2</source>
        <translation>Der Schlüssel %1 ist nicht lesbar: %2</translation>
    </message>
    <message>
        <source>%1 holds no certificate in PEM form.</source>
        <translation>%1 enthält kein Zertifikat im PEM-Format.</translation>
    </message>
    <message>
        <source>%1 holds no unencrypted RSA or EC key in PEM form.</source>
        <translation>%1 enthält keinen unverschlüsselten RSA- oder EC-Schlüssel im PEM-Format.</translation>
    </message>
</context>
<context>
    <name>CallLogModel</name>
    <message>
        <source>In progress</source>
        <translation>Läuft</translation>
    </message>
    <message>
        <source>Aired</source>
        <translation>War auf Sendung</translation>
    </message>
    <message>
        <source>Answered</source>
        <translation>Angenommen</translation>
    </message>
    <message>
        <source>Not answered</source>
        <translation>Nicht angenommen</translation>
    </message>
    <message>
        <source>%1, end not seen</source>
        <translation>%1, Ende nicht erfasst</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Anlage</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Leitung</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>Topic</source>
        <translation>Thema</translation>
    </message>
    <message>
        <source>On Hold</source>
        <translation>Gehalten</translation>
    </message>
    <message>
        <source>On Air</source>
        <translation>Auf Sendung</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Ergebnis</translation>
    </message>
</context>
<context>
    <name>CallLogStore</name>
    <message>
        <source>The call log %1 is damaged and cannot be moved aside. Calls are not being recorded.</source>
        <translation>Das Anrufprotokoll %1 ist beschädigt und kann nicht beiseitegelegt werden. Anrufe werden nicht aufgezeichnet.</translation>
    </message>
    <message>
        <source>The call log was damaged. It was moved to %1 and a new log was started.</source>
        <translation>Das Anrufprotokoll war beschädigt. Es wurde nach %1 verschoben und ein neues Protokoll begonnen.</translation>
    </message>
    <message>
        <source>The call log %1 cannot be used. Calls are not being recorded.</source>
        <translation>Das Anrufprotokoll %1 kann nicht verwendet werden. Anrufe werden nicht aufgezeichnet.</translation>
    </message>
    <message>
        <source>The call log %1 cannot be used: %2. Calls are not being recorded.</source>
        <translation>Das Anrufprotokoll %1 kann nicht verwendet werden: %2. Anrufe werden nicht aufgezeichnet.</translation>
    </message>
    <message>
        <source>its folder cannot be created</source>
        <translation>sein Ordner kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>the file cannot be created</source>
        <translation>die Datei kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>the SQLite driver of Qt SQL is missing</source>
        <translation>der SQLite-Treiber von Qt SQL fehlt</translation>
    </message>
    <message>
        <source>the file was written by a newer version of the program (schema %1) and is left alone</source>
        <translation>die Datei stammt von einer neueren Programmversion (Schema %1) und bleibt unverändert</translation>
    </message>
    <message>
        <source>The call log cannot be written: %1. Calls are not being recorded.</source>
        <translation>Das Anrufprotokoll kann nicht geschrieben werden: %1. Anrufe werden nicht aufgezeichnet.</translation>
    </message>
    <message>
        <source>The call log cannot be written: %1. Recent calls may be missing from it.</source>
        <translation>Das Anrufprotokoll kann nicht geschrieben werden: %1. Die letzten Anrufe fehlen darin womöglich.</translation>
    </message>
    <message>
        <source>Old calls cannot be deleted from the call log: %1.</source>
        <translation>Alte Anrufe können nicht aus dem Anrufprotokoll gelöscht werden: %1.</translation>
    </message>
    <message>
        <source>The call log cannot be written: %1.</source>
        <translation>Das Anrufprotokoll kann nicht geschrieben werden: %1.</translation>
    </message>
    <message>
        <source>The call log cannot be cleared: %1.</source>
        <translation>Das Anrufprotokoll kann nicht geleert werden: %1.</translation>
    </message>
    <message>
        <source>The shared call log cannot be cleared while the server cannot be reached.</source>
        <translation>Das gemeinsame Anrufprotokoll kann nicht geleert werden, solange der Server nicht erreichbar ist.</translation>
    </message>
    <message>
        <source>The shared call log cannot be cleared: %1</source>
        <translation>Das gemeinsame Anrufprotokoll kann nicht geleert werden: %1</translation>
    </message>
    <message numerus="yes">
        <source>Shared log offline, %n calls waiting</source>
        <translation>
            <numerusform>Gemeinsames Protokoll offline, %n Anruf wartet</numerusform>
            <numerusform>Gemeinsames Protokoll offline, %n Anrufe warten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Shared log on %1, sending %n calls</source>
        <translation>
            <numerusform>Gemeinsames Protokoll auf %1, %n Anruf wird gesendet</numerusform>
            <numerusform>Gemeinsames Protokoll auf %1, %n Anrufe werden gesendet</numerusform>
        </translation>
    </message>
    <message>
        <source>Shared log on %1</source>
        <translation>Gemeinsames Protokoll auf %1</translation>
    </message>
    <message>
        <source>the server did not answer within %1 s</source>
        <translation>der Server hat nicht innerhalb von %1 s geantwortet</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <comment>shared log state: how it stands, then what is wrong</comment>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>CallLogWindow</name>
    <message>
        <source>Call Log</source>
        <translation>Anrufprotokoll</translation>
    </message>
    <message>
        <source>Call log problem</source>
        <translation>Problem mit dem Anrufprotokoll</translation>
    </message>
    <message>
        <source>Name, location, topic, notes or unit</source>
        <translation>Name, Ort, Thema, Notizen oder Anlage</translation>
    </message>
    <message>
        <source>Filter:</source>
        <extracomment>Call Log window: the label of the text filter field</extracomment>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>From:</source>
        <extracomment>Call Log window: the label of the first day shown</extracomment>
        <translation>Von:</translation>
    </message>
    <message>
        <source>To:</source>
        <extracomment>Call Log window: the label of the last day shown</extracomment>
        <translation>Bis:</translation>
    </message>
    <message>
        <source>First day of the calls shown</source>
        <translation>Erster Tag der angezeigten Anrufe</translation>
    </message>
    <message>
        <source>Last day of the calls shown</source>
        <translation>Letzter Tag der angezeigten Anrufe</translation>
    </message>
    <message>
        <source>Calls</source>
        <translation>Anrufe</translation>
    </message>
    <message>
        <source>The calls that match the filter, newest first</source>
        <translation>Die Anrufe, die zum Filter passen, neueste zuerst</translation>
    </message>
    <message>
        <source>Repeat caller</source>
        <translation>Wiederanrufer</translation>
    </message>
    <message>
        <source>Select a line in a unit window.</source>
        <translation>Wählen Sie eine Leitung in einem Anlagenfenster.</translation>
    </message>
    <message>
        <source>Earlier calls of this caller</source>
        <translation>Frühere Anrufe dieses Anrufers</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>CSV exportieren …</translation>
    </message>
    <message>
        <source>Saves the calls shown as a CSV file</source>
        <translation>Speichert die angezeigten Anrufe als CSV-Datei</translation>
    </message>
    <message>
        <source>Clear Log...</source>
        <translation>Protokoll leeren …</translation>
    </message>
    <message>
        <source>Deletes every call in the log, after asking</source>
        <translation>Löscht nach Rückfrage alle Anrufe im Protokoll</translation>
    </message>
    <message>
        <source>Keep calls for:</source>
        <translation>Anrufe aufbewahren:</translation>
    </message>
    <message>
        <source>Older calls are deleted; applied when you leave the field</source>
        <translation>Ältere Anrufe werden gelöscht; gilt beim Verlassen des Feldes</translation>
    </message>
    <message>
        <source>Line %1 of %2</source>
        <translation>Leitung %1 von %2</translation>
    </message>
    <message>
        <source>%1: no caller name.</source>
        <translation>%1: kein Anrufername.</translation>
    </message>
    <message>
        <source>%1 from %2</source>
        <translation>%1 aus %2</translation>
    </message>
    <message>
        <source>%1: %2 has not called before.</source>
        <translation>%1: %2 hat noch nie angerufen.</translation>
    </message>
    <message>
        <source>(no topic)</source>
        <translation>(kein Thema)</translation>
    </message>
    <message>
        <source>%1  %2  (line %3 of %4; same %5)</source>
        <translation>%1  %2  (Leitung %3 von %4; gleicher %5)</translation>
    </message>
    <message>
        <source>name and location</source>
        <translation>Name und Ort</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>the same name and location</source>
        <translation>gleicher Name und Ort</translation>
    </message>
    <message>
        <source>the same name on this unit</source>
        <translation>gleicher Name an dieser Anlage</translation>
    </message>
    <message>
        <source>the same name and location, or the same name on this unit</source>
        <translation>gleicher Name und Ort oder gleicher Name an dieser Anlage</translation>
    </message>
    <message>
        <source>%1: possible repeat caller. %2 has called %3 before (%4), last on %5</source>
        <translation>%1: möglicher Wiederanrufer. %2 hat schon %3 angerufen (%4), zuletzt am %5</translation>
    </message>
    <message>
        <source>, about %1</source>
        <translation>, zum Thema %1</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>Beginn</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Anlage</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Leitung</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>Topic</source>
        <translation>Thema</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Gender</source>
        <translation>Geschlecht</translation>
    </message>
    <message>
        <source>Mood</source>
        <translation>Laune</translation>
    </message>
    <message>
        <source>Rang</source>
        <translation>Klingelte um</translation>
    </message>
    <message>
        <source>Answered</source>
        <translation>Angenommen</translation>
    </message>
    <message>
        <source>On Air At</source>
        <translation>Auf Sendung ab</translation>
    </message>
    <message>
        <source>Off Air At</source>
        <translation>Auf Sendung bis</translation>
    </message>
    <message>
        <source>Ended</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>On Hold (h:mm:ss)</source>
        <translation>Gehalten (h:mm:ss)</translation>
    </message>
    <message>
        <source>On Air (h:mm:ss)</source>
        <translation>Auf Sendung (h:mm:ss)</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Export Call Log</source>
        <translation>Anrufprotokoll exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>CSV-Dateien (*.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Cannot write %1.</source>
        <translation>%1 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Clear Call Log</source>
        <translation>Anrufprotokoll leeren</translation>
    </message>
    <message>
        <source>Delete every call in the log?</source>
        <translation>Alle Anrufe im Protokoll löschen?</translation>
    </message>
    <message>
        <source>This cannot be undone.</source>
        <translation>Das lässt sich nicht rückgängig machen.</translation>
    </message>
    <message>
        <source>The call log was not cleared.

%1</source>
        <translation>Das Anrufprotokoll wurde nicht geleert.

%1</translation>
    </message>
    <message>
        <source>Shared log</source>
        <translation>Gemeinsames Protokoll</translation>
    </message>
    <message>
        <source>Log Location...</source>
        <translation>Speicherort des Protokolls …</translation>
    </message>
    <message>
        <source>Chooses between the log on this PC and the station&apos;s shared log</source>
        <translation>Wählt zwischen dem Protokoll auf diesem PC und dem gemeinsamen Protokoll des Senders</translation>
    </message>
    <message>
        <source>Seen By</source>
        <translation>Gesehen von</translation>
    </message>
    <message numerus="yes">
        <source> days</source>
        <comment>after the number of days calls are kept</comment>
        <extracomment>Call Log window: what follows the number of days calls are kept, space included</extracomment>
        <translation>
            <numerusform> Tag</numerusform>
            <numerusform> Tage</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n times</source>
        <extracomment>How often a caller called before: &quot;once&quot;, &quot;2 times&quot;</extracomment>
        <translation>
            <numerusform>einmal</numerusform>
            <numerusform>%n-mal</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Chat</name>
    <message>
        <source>Send</source>
        <extracomment>The chat&apos;s button that sends the typed message; not the AIR button</extracomment>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Studio chat</source>
        <translation>Studio-Chat</translation>
    </message>
    <message>
        <source>Messages from everyone on the unit, newest last</source>
        <translation>Nachrichten aller an der Anlage, neueste zuletzt</translation>
    </message>
    <message>
        <source>Chat message</source>
        <translation>Chat-Nachricht</translation>
    </message>
    <message>
        <source>Return or Send sends it to everyone on the unit</source>
        <translation>Eingabetaste oder Senden schickt sie an alle an der Anlage</translation>
    </message>
    <message>
        <source>Sends the chat message</source>
        <translation>Sendet die Chat-Nachricht</translation>
    </message>
</context>
<context>
    <name>ChatPanel</name>
    <message>
        <source>Studio Chat</source>
        <extracomment>Title over the studio chat on the surface, 325 px wide in Arial 16 bold</extracomment>
        <translation>Studio-Chat</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Open the window of the stored unit at ADDRESS (port 8080 unless given; an IPv6 address in brackets, as in [::1]:8080).</source>
        <translation>Öffnet das Fenster der gespeicherten Anlage unter ADDRESS (Port 8080, wenn nicht angegeben; eine IPv6-Adresse in eckigen Klammern, etwa [::1]:8080).</translation>
    </message>
    <message>
        <source>Log every message exchanged with the units on standard error, callers&apos; names, notes and chat included.</source>
        <translation>Protokolliert jede mit den Anlagen ausgetauschte Nachricht auf der Standardfehlerausgabe, einschließlich Anrufernamen, Notizen und Chat.</translation>
    </message>
    <message>
        <source>Remote control for ZAVI Zaverid studio telephone units.</source>
        <translation>Fernbedienung für ZAVI-Zaverid-Studiotelefonanlagen.</translation>
    </message>
    <message>
        <source>Unexpected argument: %1</source>
        <translation>Unerwartetes Argument: %1</translation>
    </message>
    <message>
        <source>No unit address given to --connect.</source>
        <translation>--connect fehlt die Adresse einer Anlage.</translation>
    </message>
    <message>
        <source>Not a unit address: &quot;%1&quot; (an IPv6 address goes in brackets, as in [::1]:8080)</source>
        <translation>Keine Anlagenadresse: „%1“ (eine IPv6-Adresse steht in eckigen Klammern, etwa [::1]:8080)</translation>
    </message>
    <message>
        <source>Not a port number between 1 and 65535: &quot;%1&quot;</source>
        <translation>Keine Portnummer zwischen 1 und 65535: „%1“</translation>
    </message>
    <message>
        <source>No stored unit at %1; add it in the program first.</source>
        <translation>Keine gespeicherte Anlage unter %1; fügen Sie sie zuerst im Programm hinzu.</translation>
    </message>
</context>
<context>
    <name>DropButton</name>
    <message>
        <source>DROP</source>
        <extracomment>Line&apos;s end-call button on the surface: a round face about 36 px wide, Arial 9 bold</extracomment>
        <translation>ENDE</translation>
    </message>
</context>
<context>
    <name>IPCObject</name>
    <message>
        <source>No data from the unit for %1 s</source>
        <extracomment>A unit that stopped sending; %1 is whole seconds, &quot;s&quot; their symbol</extracomment>
        <translation>Seit %1 s keine Daten von der Anlage</translation>
    </message>
</context>
<context>
    <name>InfoEdit</name>
    <message>
        <source>Neutral</source>
        <translation>Neutral</translation>
    </message>
    <message>
        <source>Happy</source>
        <translation>Fröhlich</translation>
    </message>
    <message>
        <source>Sad</source>
        <translation>Traurig</translation>
    </message>
    <message>
        <source>Crying</source>
        <translation>Weinend</translation>
    </message>
    <message>
        <source>Angry</source>
        <translation>Wütend</translation>
    </message>
    <message>
        <source>Rude</source>
        <translation>Unhöflich</translation>
    </message>
    <message>
        <source>Shocked</source>
        <translation>Schockiert</translation>
    </message>
    <message>
        <source>Embarassed</source>
        <translation>Verlegen</translation>
    </message>
    <message>
        <source>Eyeroll</source>
        <translation>Genervt</translation>
    </message>
    <message>
        <source>Crazy</source>
        <translation>Verrückt</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>Male</source>
        <translation>Männlich</translation>
    </message>
    <message>
        <source>Female</source>
        <translation>Weiblich</translation>
    </message>
    <message>
        <source>Caller&apos;s name</source>
        <translation>Name des Anrufers</translation>
    </message>
    <message>
        <source>Caller&apos;s location</source>
        <translation>Ort des Anrufers</translation>
    </message>
    <message>
        <source>Topic of the call</source>
        <translation>Thema des Anrufs</translation>
    </message>
    <message>
        <source>Caller&apos;s gender</source>
        <translation>Geschlecht des Anrufers</translation>
    </message>
    <message>
        <source>Caller&apos;s mood</source>
        <translation>Laune des Anrufers</translation>
    </message>
    <message>
        <source>Screener&apos;s notes</source>
        <translation>Notizen aus dem Vorgespräch</translation>
    </message>
    <message>
        <source>%1; select a line first</source>
        <extracomment>Accessible description of a caller editor field: %1 its name</extracomment>
        <translation>%1; zuerst eine Leitung wählen</translation>
    </message>
    <message>
        <source>%1, line %2; each change goes to the unit at once</source>
        <translation>%1, Leitung %2; jede Änderung geht sofort an die Anlage</translation>
    </message>
</context>
<context>
    <name>InfoPanel</name>
    <message>
        <source>Select a Line</source>
        <extracomment>Title of the caller editor before a line is selected, 325 px wide, Arial 16 bold</extracomment>
        <translation>Leitung wählen</translation>
    </message>
    <message>
        <source>Line %1 Information</source>
        <extracomment>Title of the caller editor for the selected line, 325 px wide, Arial 16 bold</extracomment>
        <translation>Leitung %1: Anrufer</translation>
    </message>
    <message>
        <source>Name</source>
        <extracomment>Caller editor labels: a 70 px column in Arial 14 bold</extracomment>
        <translation>Name</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>Topic</source>
        <translation>Thema</translation>
    </message>
    <message>
        <source>Gender</source>
        <translation>Geschl.</translation>
    </message>
    <message>
        <source>Mood</source>
        <translation>Laune</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
</context>
<context>
    <name>LanguageChoice</name>
    <message>
        <source>System language</source>
        <translation>Systemsprache</translation>
    </message>
</context>
<context>
    <name>Line</name>
    <message>
        <source>ANSWER: take line %1&apos;s call on the handset of the surface you stand for</source>
        <translation>ANNEHMEN: den Anruf auf Leitung %1 am Hörer Ihres Platzes annehmen</translation>
    </message>
    <message>
        <source>HOLD: put line %1&apos;s call on hold at the surface you stand for</source>
        <translation>HALTEN: den Anruf auf Leitung %1 an Ihrem Platz halten</translation>
    </message>
    <message>
        <source>AIR: put line %1&apos;s call on air (studio surfaces only); pressed on a call on air, lock or unlock it there</source>
        <translation>ON AIR: den Anruf auf Leitung %1 auf Sendung geben (nur Studioplätze); bei einem Anruf auf Sendung dort sperren oder entsperren</translation>
    </message>
    <message>
        <source>DROP: end line %1&apos;s call</source>
        <translation>ENDE: den Anruf auf Leitung %1 beenden</translation>
    </message>
    <message>
        <source>%1, priority caller</source>
        <translation>%1, Vorrang-Anrufer</translation>
    </message>
    <message>
        <source>red channel</source>
        <translation>roter Kanal</translation>
    </message>
    <message>
        <source>blue channel</source>
        <translation>blauer Kanal</translation>
    </message>
    <message>
        <source>%1, locked</source>
        <translation>%1, gesperrt</translation>
    </message>
    <message>
        <source>%1 here</source>
        <translation>%1 hier</translation>
    </message>
    <message>
        <source>%1 at surface %2</source>
        <translation>%1 an Platz %2</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Frei</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>Leitung %1: %2</translation>
    </message>
    <message>
        <source>Topic: %1</source>
        <translation>Thema: %1</translation>
    </message>
    <message>
        <source>In this state since %1</source>
        <translation>In diesem Zustand seit %1</translation>
    </message>
    <message>
        <source>Caller&apos;s gender not given</source>
        <translation>Geschlecht des Anrufers nicht angegeben</translation>
    </message>
    <message>
        <source>Male caller</source>
        <translation>Anrufer</translation>
    </message>
    <message>
        <source>Female caller</source>
        <translation>Anruferin</translation>
    </message>
    <message>
        <source>?</source>
        <extracomment>One-letter mark on the line panel: the caller&apos;s gender is not given</extracomment>
        <translation>?</translation>
    </message>
    <message>
        <source>M</source>
        <extracomment>One-letter mark on the line panel for a male caller</extracomment>
        <translation>M</translation>
    </message>
    <message>
        <source>F</source>
        <extracomment>One-letter mark on the line panel for a female caller</extracomment>
        <translation>W</translation>
    </message>
    <message>
        <source>ANSWER</source>
        <comment>lamp button</comment>
        <extracomment>Lamp button on each line of the surface: an oval face about 46 px wide, Arial 8 bold</extracomment>
        <translation>ANNEHM.</translation>
    </message>
    <message>
        <source>HOLD</source>
        <comment>lamp button</comment>
        <extracomment>Lamp button on each line of the surface: an oval face about 46 px wide, Arial 8 bold</extracomment>
        <translation>HALTEN</translation>
    </message>
    <message>
        <source>AIR</source>
        <comment>lamp button</comment>
        <extracomment>Lamp button on each line of the surface: an oval face about 46 px wide, Arial 8 bold; the studio&apos;s word for a call being broadcast, not the chat&apos;s Send</extracomment>
        <translation>ON AIR</translation>
    </message>
    <message>
        <source>HOLD</source>
        <comment>state tag</comment>
        <translation>GEH.</translation>
    </message>
    <message>
        <source>SCREENED</source>
        <comment>state tag</comment>
        <translation>GEPRÜFT</translation>
    </message>
    <message>
        <source>PRIO</source>
        <comment>state tag</comment>
        <translation>PRIO</translation>
    </message>
    <message>
        <source>ON AIR</source>
        <comment>state tag</comment>
        <translation>SENDUNG</translation>
    </message>
    <message>
        <source>AIR RED</source>
        <comment>state tag</comment>
        <translation>SDG. ROT</translation>
    </message>
    <message>
        <source>AIR BLUE</source>
        <comment>state tag</comment>
        <translation>SDG. BLAU</translation>
    </message>
    <message>
        <source>LOCKED</source>
        <comment>state tag</comment>
        <translation>GESPERRT</translation>
    </message>
    <message>
        <source>HANDSET</source>
        <comment>state tag</comment>
        <translation>HÖRER</translation>
    </message>
    <message>
        <source>HANDSET %1</source>
        <comment>state tag</comment>
        <translation>HÖRER %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>a state in words, then its air channel</comment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>line tooltip: the caller&apos;s name, then location</comment>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>LinePanel</name>
    <message>
        <source>U</source>
        <extracomment>One-letter mark on the line panel for a utility line, 20 px wide</extracomment>
        <translation>U</translation>
    </message>
</context>
<context>
    <name>LineStatus</name>
    <message>
        <source>Idle</source>
        <translation>Frei</translation>
    </message>
    <message>
        <source>Line In Use</source>
        <translation>Leitung belegt</translation>
    </message>
    <message>
        <source>Line Busied Out</source>
        <translation>Leitung besetzt geschaltet</translation>
    </message>
    <message>
        <source>Ringing</source>
        <translation>Klingelt</translation>
    </message>
    <message>
        <source>On Hold</source>
        <translation>Gehalten</translation>
    </message>
    <message>
        <source>On Screened Hold</source>
        <translation>Gehalten, geprüft</translation>
    </message>
    <message>
        <source>On Hold (Remote)</source>
        <translation>Gehalten (andernorts)</translation>
    </message>
    <message>
        <source>On Screened Hold (Remote)</source>
        <translation>Gehalten, geprüft (andernorts)</translation>
    </message>
    <message>
        <source>Auto Attendant</source>
        <translation>Automatische Annahme</translation>
    </message>
    <message>
        <source>Auto Attendant (Remote)</source>
        <translation>Autom. Annahme (andernorts)</translation>
    </message>
    <message>
        <source>On Handset</source>
        <translation>Am Hörer</translation>
    </message>
    <message>
        <source>On Handset (Remote)</source>
        <translation>Am Hörer (andernorts)</translation>
    </message>
    <message>
        <source>On Air</source>
        <translation>Auf Sendung</translation>
    </message>
    <message>
        <source>On Air (Remote)</source>
        <translation>Auf Sendung (andernorts)</translation>
    </message>
    <message>
        <source>Busied Out (Remote)</source>
        <translation>Besetzt geschaltet (andernorts)</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>Nicht installiert</translation>
    </message>
    <message>
        <source>Unknown Status (%1)</source>
        <translation>Unbekannter Zustand (%1)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Orvane ZAVI Desktop Control</source>
        <translation>Orvane ZAVI Desktop Control</translation>
    </message>
    <message>
        <source>ZAVI Zaverid Units</source>
        <translation>ZAVI-Zaverid-Anlagen</translation>
    </message>
    <message>
        <source>Each unit with its state; Enter or a double-click connects it</source>
        <translation>Jede Anlage mit ihrem Zustand; Eingabetaste oder Doppelklick verbindet sie</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Adds a unit to the list</source>
        <translation>Fügt der Liste eine Anlage hinzu</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Removes the selected unit from the list</source>
        <translation>Entfernt die gewählte Anlage aus der Liste</translation>
    </message>
    <message>
        <source>Call Log</source>
        <translation>Anrufprotokoll</translation>
    </message>
    <message>
        <source>Opens the log of the calls of every unit</source>
        <translation>Öffnet das Protokoll der Anrufe aller Anlagen</translation>
    </message>
    <message>
        <source>Notify me when a line rings in the background</source>
        <translation>Benachrichtigen, wenn eine Leitung im Hintergrund klingelt</translation>
    </message>
    <message>
        <source>Call log problem</source>
        <translation>Problem mit dem Anrufprotokoll</translation>
    </message>
    <message>
        <source>Select a unit in the list first.</source>
        <translation>Wählen Sie zuerst eine Anlage in der Liste.</translation>
    </message>
    <message>
        <source>Remove Entry</source>
        <translation>Eintrag entfernen</translation>
    </message>
    <message>
        <source>Are you sure you want to remove this entry?</source>
        <translation>Möchten Sie diesen Eintrag wirklich entfernen?</translation>
    </message>
    <message>
        <source>This cannot be undone.</source>
        <translation>Das lässt sich nicht rückgängig machen.</translation>
    </message>
    <message>
        <source>The window of %1 is open already. Double-click the row to bring it to the front.</source>
        <translation>Das Fenster von %1 ist bereits geöffnet. Doppelklicken Sie auf die Zeile, um es nach vorn zu holen.</translation>
    </message>
    <message>
        <source>Open the window of %1 and log in.</source>
        <translation>Das Fenster von %1 öffnen und anmelden.</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <extracomment>Main window menu: the language of the program&apos;s texts</extracomment>
        <translation>&amp;Sprache</translation>
    </message>
    <message>
        <source>Talent board...</source>
        <extracomment>Main window button; sets up the talent board of the selected unit&apos;s window.</extracomment>
        <translation>Moderatorenanzeige...</translation>
    </message>
    <message>
        <source>Sets up the talent board of %1&apos;s window.</source>
        <translation>Richtet die Moderatorenanzeige des Fensters von %1 ein.</translation>
    </message>
    <message>
        <source>Connect the unit first: its window serves the board.</source>
        <translation>Zuerst das Gerät verbinden: Sein Fenster stellt die Anzeige bereit.</translation>
    </message>
</context>
<context>
    <name>RequestPasswordDialog</name>
    <message>
        <source>Enter Password</source>
        <translation>Passwort eingeben</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Save password</source>
        <translation>Passwort speichern</translation>
    </message>
    <message>
        <source>Password for the unit at %1:</source>
        <translation>Passwort für die Anlage unter %1:</translation>
    </message>
    <message>
        <source>Password of %1 for the unit at %2:</source>
        <translation>Passwort von %1 für die Anlage unter %2:</translation>
    </message>
</context>
<context>
    <name>RingAlert</name>
    <message>
        <source>Line %1 is ringing</source>
        <translation>Leitung %1 klingelt</translation>
    </message>
    <message>
        <source>Unit %1, line %2</source>
        <translation>Anlage %1, Leitung %2</translation>
    </message>
</context>
<context>
    <name>SharedLogConnection</name>
    <message>
        <source>The PostgreSQL driver of Qt SQL is missing (package %1).</source>
        <translation>Der PostgreSQL-Treiber von Qt SQL fehlt (Paket %1).</translation>
    </message>
    <message>
        <source>The server %1 refused the connection on port %2: the database server is not running there, or a firewall turns the connection away.</source>
        <translation>Der Server %1 hat die Verbindung auf Port %2 abgelehnt: Dort läuft kein Datenbankserver, oder eine Firewall weist die Verbindung ab.</translation>
    </message>
    <message>
        <source>The server %1 did not answer within %2 s.</source>
        <translation>Der Server %1 hat nicht innerhalb von %2 s geantwortet.</translation>
    </message>
    <message>
        <source>The server name %1 is not known.</source>
        <translation>Der Servername %1 ist unbekannt.</translation>
    </message>
    <message>
        <source>The server turned the user %1 away: the user name or the password is wrong, or the server does not let this user in from this PC.</source>
        <translation>Der Server hat den Benutzer %1 abgewiesen: Benutzername oder Passwort sind falsch, oder der Server lässt diesen Benutzer von diesem PC aus nicht zu.</translation>
    </message>
    <message>
        <source>The secure connection (TLS, mode %1) failed: %2</source>
        <translation>Die sichere Verbindung (TLS, Modus %1) ist fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>The database %1 does not exist on the server.</source>
        <translation>Die Datenbank %1 gibt es auf dem Server nicht.</translation>
    </message>
    <message>
        <source>The database %1 holds no call log yet; the program creates it when it first connects.</source>
        <translation>Die Datenbank %1 enthält noch kein Anrufprotokoll; das Programm legt es bei der ersten Verbindung an.</translation>
    </message>
    <message>
        <source>The call log on the server is from an older version (schema %1); the program upgrades it when it connects.</source>
        <translation>Das Anrufprotokoll auf dem Server stammt von einer älteren Version (Schema %1); das Programm aktualisiert es beim Verbinden.</translation>
    </message>
    <message>
        <source>The call log on the server was made by a newer version of the program (schema %1) and is left alone.</source>
        <translation>Das Anrufprotokoll auf dem Server wurde von einer neueren Programmversion angelegt (Schema %1) und bleibt unangetastet.</translation>
    </message>
    <message>
        <source>The schema &quot;zavi&quot; in the database %1 is not a ZAVI call log (%2); it is left alone.</source>
        <translation>Das Schema „zavi“ in der Datenbank %1 ist kein ZAVI-Anrufprotokoll (%2); es bleibt unangetastet.</translation>
    </message>
    <message>
        <source>The call log on the server is damaged (%1); it is left alone.</source>
        <translation>Das Anrufprotokoll auf dem Server ist beschädigt (%1); es bleibt unangetastet.</translation>
    </message>
    <message>
        <source>The user %1 may not %2.</source>
        <translation>Der Benutzer %1 darf nicht: %2.</translation>
    </message>
    <message>
        <source>The shared call log cannot be used: %1</source>
        <translation>Das gemeinsame Anrufprotokoll ist nicht nutzbar: %1</translation>
    </message>
    <message>
        <source>create or upgrade the call log&apos;s schema &quot;zavi&quot; (%1)</source>
        <translation>das Schema „zavi“ des Anrufprotokolls anlegen oder aktualisieren (%1)</translation>
    </message>
    <message>
        <source>its table schema_info cannot be read: %1</source>
        <translation>seine Tabelle schema_info ist nicht lesbar: %1</translation>
    </message>
    <message>
        <source>its table schema_info names the application &quot;%1&quot;</source>
        <translation>seine Tabelle schema_info nennt die Anwendung „%1“</translation>
    </message>
    <message>
        <source>the schema version &quot;%1&quot; is not a version</source>
        <translation>die Schemaversion „%1“ ist keine Versionsnummer</translation>
    </message>
    <message numerus="yes">
        <source>it holds %n table(s) but no schema_info</source>
        <translation>
            <numerusform>es enthält %n Tabelle, aber keine schema_info</numerusform>
            <numerusform>es enthält %n Tabellen, aber keine schema_info</numerusform>
        </translation>
    </message>
    <message>
        <source>write to the shared call log</source>
        <translation>in das gemeinsame Anrufprotokoll schreiben</translation>
    </message>
    <message>
        <source>read the shared call log</source>
        <translation>das gemeinsame Anrufprotokoll lesen</translation>
    </message>
    <message>
        <source>delete calls from the shared call log</source>
        <translation>Anrufe aus dem gemeinsamen Anrufprotokoll löschen</translation>
    </message>
    <message>
        <source>delete old calls from the shared call log</source>
        <translation>alte Anrufe aus dem gemeinsamen Anrufprotokoll löschen</translation>
    </message>
    <message>
        <source>no such mode</source>
        <translation>kein solcher Modus</translation>
    </message>
    <message>
        <source>it was cleared up to %1, a time still to come, so that every new call would be refused; ask the administrator to correct cleared_before in zavi.schema_info</source>
        <translation>es wurde bis %1 geleert, einen Zeitpunkt in der Zukunft, sodass jeder neue Anruf abgewiesen würde; bitten Sie den Administrator, cleared_before in zavi.schema_info zu berichtigen</translation>
    </message>
</context>
<context>
    <name>SharedLogDialog</name>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>When the server offers it</source>
        <translation>Wenn der Server es anbietet</translation>
    </message>
    <message>
        <source>Required</source>
        <translation>Erforderlich</translation>
    </message>
    <message>
        <source>Required, certificate checked</source>
        <translation>Erforderlich, Zertifikat geprüft</translation>
    </message>
    <message>
        <source>Required, certificate and server name checked</source>
        <translation>Erforderlich, Zertifikat und Servername geprüft</translation>
    </message>
    <message>
        <source>Call Log Location</source>
        <translation>Speicherort des Anrufprotokolls</translation>
    </message>
    <message>
        <source>On this PC only</source>
        <translation>Nur auf diesem PC</translation>
    </message>
    <message>
        <source>In the station&apos;s shared log (PostgreSQL server)</source>
        <translation>Im gemeinsamen Protokoll des Senders (PostgreSQL-Server)</translation>
    </message>
    <message>
        <source>&amp;Server:</source>
        <translation>&amp;Server:</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>&amp;Port:</translation>
    </message>
    <message>
        <source>&amp;Database:</source>
        <translation>&amp;Datenbank:</translation>
    </message>
    <message>
        <source>&amp;User:</source>
        <translation>&amp;Benutzer:</translation>
    </message>
    <message>
        <source>Pass&amp;word:</source>
        <translation>Pass&amp;wort:</translation>
    </message>
    <message>
        <source>&amp;TLS:</source>
        <translation>&amp;TLS:</translation>
    </message>
    <message>
        <source>Test connection</source>
        <translation>Verbindung testen</translation>
    </message>
    <message>
        <source>Connects to the server and says whether the shared log can be used</source>
        <translation>Verbindet sich mit dem Server und meldet, ob das gemeinsame Protokoll nutzbar ist</translation>
    </message>
    <message>
        <source>Test result</source>
        <translation>Testergebnis</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbinden …</translation>
    </message>
    <message>
        <source>Connected. The shared call log on %1 is ready.</source>
        <translation>Verbunden. Das gemeinsame Anrufprotokoll auf %1 ist bereit.</translation>
    </message>
    <message>
        <source>Give the server, the database and the user.</source>
        <translation>Geben Sie Server, Datenbank und Benutzer an.</translation>
    </message>
    <message>
        <source>The password cannot be stored protected, so it was not stored. It is used until the program ends.</source>
        <translation>Das Passwort kann nicht geschützt gespeichert werden und wurde daher nicht gespeichert. Es gilt bis zum Programmende.</translation>
    </message>
</context>
<context>
    <name>SharedLogSender</name>
    <message>
        <source>the call log file cannot be read: %1</source>
        <translation>die Datei des Anrufprotokolls ist nicht lesbar: %1</translation>
    </message>
    <message>
        <source>the call log file cannot be written: %1</source>
        <translation>die Datei des Anrufprotokolls kann nicht geschrieben werden: %1</translation>
    </message>
</context>
<context>
    <name>SurfaceAnnouncer</name>
    <message>
        <source>Line %1 ringing</source>
        <translation>Leitung %1 klingelt</translation>
    </message>
    <message>
        <source>Line %1 on air</source>
        <translation>Leitung %1 auf Sendung</translation>
    </message>
    <message>
        <source>Line %1 on air, %2</source>
        <translation>Leitung %1 auf Sendung, %2</translation>
    </message>
    <message>
        <source>Line %1 stopped ringing</source>
        <translation>Leitung %1 klingelt nicht mehr</translation>
    </message>
    <message>
        <source>Line %1 dropped</source>
        <translation>Leitung %1 beendet</translation>
    </message>
    <message>
        <source>Chat from %1: %2</source>
        <translation>Chat von %1: %2</translation>
    </message>
    <message>
        <source>Connected to the unit again</source>
        <translation>Wieder mit der Anlage verbunden</translation>
    </message>
    <message>
        <source>Connection to the unit lost</source>
        <translation>Verbindung zur Anlage verloren</translation>
    </message>
    <message>
        <source>The unit sends again</source>
        <translation>Die Anlage sendet wieder</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Line %1, %2</source>
        <translation>Leitung %1, %2</translation>
    </message>
    <message>
        <source>Line %1 to the auto attendant</source>
        <translation>Leitung %1 an die automatische Annahme</translation>
    </message>
    <message>
        <source>Line %1 answered at %2</source>
        <translation>Leitung %1 angenommen an %2</translation>
    </message>
    <message>
        <source>Line %1 answered, %2</source>
        <translation>Leitung %1 angenommen, %2</translation>
    </message>
</context>
<context>
    <name>SurfaceKeys</name>
    <message>
        <source>Keys on the surface</source>
        <translation>Tasten auf der Oberfläche</translation>
    </message>
    <message>
        <source>Up, Down   select a line</source>
        <translation>Auf, Ab   Leitung wählen</translation>
    </message>
    <message>
        <source>A   ANSWER the selected line</source>
        <translation>A   gewählte Leitung ANNEHMEN</translation>
    </message>
    <message>
        <source>H   HOLD the selected line</source>
        <translation>H   gewählte Leitung HALTEN</translation>
    </message>
    <message>
        <source>R   AIR the selected line</source>
        <translation>R   ON AIR: gewählte Leitung auf Sendung</translation>
    </message>
    <message>
        <source>D twice   DROP the selected line</source>
        <translation>D zweimal   gewählte Leitung BEENDEN</translation>
    </message>
    <message>
        <source>N   NEXT to air</source>
        <translation>N   NÄCHSTER auf Sendung</translation>
    </message>
    <message>
        <source>S   Surfaces menu</source>
        <translation>S   Menü Plätze</translation>
    </message>
    <message>
        <source>Tab, Shift+Tab   caller editor and chat</source>
        <translation>Tab, Umschalt+Tab   Anrufer-Editor und Chat</translation>
    </message>
    <message>
        <source>Esc   back to the surface</source>
        <translation>Esc   zurück zur Oberfläche</translation>
    </message>
    <message>
        <source>Press D again to drop line %1</source>
        <translation>Noch einmal D, um Leitung %1 zu beenden</translation>
    </message>
    <message>
        <source>F1   more keys, then hide them</source>
        <translation>F1   weitere Tasten, dann verbergen</translation>
    </message>
    <message>
        <source>Keys: Up, Down select a line. A answer, H hold, R air, D twice drop. F1 again: more keys</source>
        <translation>Tasten: Auf, Ab Leitung wählen. A annehmen, H halten, R Sendung, D zweimal beenden. F1 erneut: weitere Tasten</translation>
    </message>
    <message>
        <source>N next to air. S Surfaces menu. Tab caller editor and chat. Esc back to the surface. F1 again hides the keys</source>
        <translation>N nächster auf Sendung. S Menü Plätze. Tab Anrufer-Editor und Chat. Esc zurück zur Oberfläche. F1 erneut verbirgt die Tasten</translation>
    </message>
</context>
<context>
    <name>TalentBoardDialog</name>
    <message>
        <source>Talent Board of %1</source>
        <translation>Moderatorenanzeige von %1</translation>
    </message>
    <message>
        <source>A live page of this unit&apos;s lines, held calls, calls on air and studio chat, for any browser on the studio network. It shows; it never acts on the unit.</source>
        <translation>Eine Live-Seite mit den Leitungen, wartenden Anrufen, Anrufen auf Sendung und dem Studio-Chat dieses Geräts, für jeden Browser im Studionetz. Sie zeigt nur an und wirkt nie auf das Gerät.</translation>
    </message>
    <message>
        <source>&amp;Serve the talent board</source>
        <translation>Moderatorenanzeige &amp;bereitstellen</translation>
    </message>
    <message>
        <source>This PC only</source>
        <translation>Nur dieser PC</translation>
    </message>
    <message>
        <source>Every network of this PC</source>
        <translation>Alle Netze dieses PCs</translation>
    </message>
    <message>
        <source>The address browsers reach the board at; loopback (127.0.0.1) is this PC only</source>
        <translation>Die Adresse, unter der Browser die Anzeige erreichen; Loopback (127.0.0.1) ist nur dieser PC</translation>
    </message>
    <message>
        <source>Needed unless the address is loopback</source>
        <translation>Nötig, außer bei der Loopback-Adresse</translation>
    </message>
    <message>
        <source>&amp;Address:</source>
        <translation>&amp;Adresse:</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>&amp;Port:</translation>
    </message>
    <message>
        <source>Board pass&amp;word:</source>
        <translation>Pass&amp;wort der Anzeige:</translation>
    </message>
    <message>
        <source>Where to open the board</source>
        <translation>Wo die Anzeige zu öffnen ist</translation>
    </message>
    <message>
        <source>The board is off.</source>
        <translation>Die Anzeige ist aus.</translation>
    </message>
    <message>
        <source>Open the board at: %1</source>
        <translation>Anzeige öffnen unter: %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an IP address of this PC.</source>
        <translation>„%1“ ist keine IP-Adresse dieses PCs.</translation>
    </message>
    <message>
        <source>A board other browsers can reach needs a password: only a board on the loopback address (127.0.0.1) may go without one.</source>
        <translation>Eine Anzeige, die andere Browser erreichen, braucht ein Passwort: Nur eine Anzeige an der Loopback-Adresse (127.0.0.1) darf ohne sein.</translation>
    </message>
    <message>
        <source>PEM files (*.pem *.crt *.key);;All files (*)</source>
        <translation>PEM-Dateien (*.pem *.crt *.key);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Let the host send studio &amp;chat from the board</source>
        <translation>Moderation darf aus der Anzeige in den Studio-&amp;Chat senden</translation>
    </message>
    <message>
        <source>HTTPS &amp;certificate:</source>
        <translation>HTTPS-&amp;Zertifikat:</translation>
    </message>
    <message>
        <source>HTTPS &amp;key:</source>
        <translation>HTTPS-Sch&amp;lüssel:</translation>
    </message>
    <message>
        <source>None: the board is served over plain HTTP</source>
        <translation>Keines: Die Anzeige läuft über einfaches HTTP</translation>
    </message>
    <message>
        <source>The certificate&apos;s unencrypted key (PEM)</source>
        <translation>Der unverschlüsselte Schlüssel des Zertifikats (PEM)</translation>
    </message>
    <message>
        <source>Choose...</source>
        <extracomment>Opens a file chooser for the board&apos;s certificate
----------
Opens a file chooser for the board&apos;s key</extracomment>
        <translation>Auswählen...</translation>
    </message>
    <message>
        <source>Choose the certificate file</source>
        <translation>Zertifikatsdatei auswählen</translation>
    </message>
    <message>
        <source>Choose the key file</source>
        <translation>Schlüsseldatei auswählen</translation>
    </message>
    <message>
        <source>The one thing a browser may send: a chat message, as this window&apos;s chat sends it. No line is ever switched from the board.</source>
        <translation>Das Einzige, was ein Browser senden darf: eine Chat-Nachricht, wie sie der Chat dieses Fensters sendet. Keine Leitung wird je von der Anzeige aus geschaltet.</translation>
    </message>
    <message>
        <source>QR code of the board&apos;s address</source>
        <translation>QR-Code der Adresse der Anzeige</translation>
    </message>
    <message>
        <source>Point a tablet&apos;s or phone&apos;s camera here to open the board</source>
        <translation>Die Kamera eines Tablets oder Telefons hierauf richten, um die Anzeige zu öffnen</translation>
    </message>
    <message>
        <source>HTTPS needs both a certificate and its key.</source>
        <translation>HTTPS braucht ein Zertifikat und seinen Schlüssel.</translation>
    </message>
    <message>
        <source>Cannot read %1.</source>
        <translation>%1 ist nicht lesbar.</translation>
    </message>
</context>
<context>
    <name>TalentBoards</name>
    <message>
        <source>%1 at %2</source>
        <translation>%1 an %2</translation>
    </message>
    <message>
        <source>Talent Board</source>
        <translation>Moderatorenanzeige</translation>
    </message>
    <message>
        <source>The board&apos;s password could not be stored protected, so it was not stored; the board uses it until the program ends.</source>
        <translation>Das Passwort der Anzeige konnte nicht geschützt gespeichert werden und wurde daher nicht gespeichert; die Anzeige verwendet es bis zum Programmende.</translation>
    </message>
    <message>
        <source>The talent board could not start: %1</source>
        <translation>Die Moderatorenanzeige konnte nicht starten: %1</translation>
    </message>
    <message>
        <source>Open the board in a browser at: %1</source>
        <translation>Öffnen Sie die Anzeige in einem Browser unter: %1</translation>
    </message>
</context>
<context>
    <name>Top</name>
    <message>
        <source>NEXT</source>
        <extracomment>Surface header button: a round face about 38 px wide in Arial 10 bold; two lines fit</extracomment>
        <translation>NÄCH-
STER</translation>
    </message>
    <message>
        <source>NEXT: put the priority caller on air</source>
        <translation>NÄCHSTER: den Vorrang-Anrufer auf Sendung geben</translation>
    </message>
    <message>
        <source>BUSY</source>
        <translation>BE-
SETZT</translation>
    </message>
    <message>
        <source>BUSY: busy out the idle lines, so new callers hear busy</source>
        <translation>BESETZT: freie Leitungen besetzt schalten, neue Anrufer hören besetzt</translation>
    </message>
    <message>
        <source>PRIO</source>
        <extracomment>Surface header button: a round face about 33 px wide in Arial 10 bold</extracomment>
        <translation>PRIO</translation>
    </message>
    <message>
        <source>PRIO: make the selected line the priority caller, the one NEXT puts on air</source>
        <translation>PRIO: die gewählte Leitung zum Vorrang-Anrufer machen, den NÄCHSTER auf Sendung gibt</translation>
    </message>
    <message>
        <source>AA</source>
        <extracomment>Surface header lamp: a round face about 25 px wide in Arial 8 bold</extracomment>
        <translation>AA</translation>
    </message>
    <message>
        <source>AA: auto attendant off</source>
        <translation>AA: automatische Annahme aus</translation>
    </message>
    <message>
        <source>Surfaces</source>
        <extracomment>Unit window menu: which of the unit&apos;s surfaces (studio or screener desks) this window stands for</extracomment>
        <translation>Plätze</translation>
    </message>
    <message>
        <source>NONE: Studio</source>
        <extracomment>Surfaces menu entry: no surface of the unit, acting as a studio desk</extracomment>
        <translation>KEINER: Studioplatz</translation>
    </message>
    <message>
        <source>NONE: Screener</source>
        <extracomment>Surfaces menu entry: no surface of the unit, acting as a screener desk</extracomment>
        <translation>KEINER: Vorgesprächsplatz</translation>
    </message>
    <message>
        <source>AA: auto attendant on; press to turn it off</source>
        <translation>AA: automatische Annahme an; zum Ausschalten drücken</translation>
    </message>
    <message>
        <source>AA: auto attendant off; press to turn it on</source>
        <translation>AA: automatische Annahme aus; zum Einschalten drücken</translation>
    </message>
    <message>
        <source>UN-
BUSY</source>
        <extracomment>Surface header button while the lines are busied out: 38 px wide, Arial 10 bold</extracomment>
        <translation>FREI</translation>
    </message>
    <message>
        <source>UN-BUSY: the idle lines are busied out; press to take calls again</source>
        <translation>FREI: die freien Leitungen sind besetzt geschaltet; drücken, um wieder Anrufe anzunehmen</translation>
    </message>
    <message>
        <source>%1: Unknown</source>
        <comment>Surfaces menu entry: a desk of this number</comment>
        <translation>%1: Unbekannt</translation>
    </message>
    <message>
        <source>%1: Studio</source>
        <comment>Surfaces menu entry: a desk of this number</comment>
        <translation>%1: Studioplatz</translation>
    </message>
    <message>
        <source>%1: Screener</source>
        <comment>Surfaces menu entry: a desk of this number</comment>
        <translation>%1: Vorgesprächsplatz</translation>
    </message>
    <message>
        <source>%1: Offline</source>
        <comment>Surfaces menu entry: a desk of this number</comment>
        <translation>%1: Offline</translation>
    </message>
</context>
<context>
    <name>TopPanel</name>
    <message>
        <source>Version</source>
        <extracomment>Over the version number in the surface&apos;s header, about 100 px free, Arial 10</extracomment>
        <translation>Version</translation>
    </message>
</context>
<context>
    <name>UnitAccessibility</name>
    <message>
        <source>blue</source>
        <translation>blau</translation>
    </message>
    <message>
        <source>red</source>
        <translation>rot</translation>
    </message>
    <message>
        <source>green</source>
        <translation>grün</translation>
    </message>
    <message>
        <source>yellow</source>
        <translation>gelb</translation>
    </message>
    <message>
        <source>off</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>blinking slowly</source>
        <translation>blinkt langsam</translation>
    </message>
    <message>
        <source>blinking fast</source>
        <translation>blinkt schnell</translation>
    </message>
    <message>
        <source>lamp %1 %2</source>
        <translation>Lampe %1 %2</translation>
    </message>
    <message>
        <source>lamp %1 %2 and %3</source>
        <translation>Lampe %1 %2 und %3</translation>
    </message>
    <message>
        <source>lamp off</source>
        <translation>Lampe aus</translation>
    </message>
    <message>
        <source>lamp steady %1</source>
        <translation>Lampe leuchtet %1</translation>
    </message>
    <message>
        <source>Surfaces</source>
        <translation>Plätze</translation>
    </message>
    <message>
        <source>Line %1</source>
        <translation>Leitung %1</translation>
    </message>
    <message>
        <source>male</source>
        <translation>männlich</translation>
    </message>
    <message>
        <source>female</source>
        <translation>weiblich</translation>
    </message>
    <message>
        <source>mood %1</source>
        <translation>Laune %1</translation>
    </message>
    <message>
        <source>utility line</source>
        <translation>Betriebsleitung</translation>
    </message>
    <message>
        <source>less than a minute</source>
        <translation>weniger als eine Minute</translation>
    </message>
    <message>
        <source>Answer line %1</source>
        <translation>Leitung %1 annehmen</translation>
    </message>
    <message>
        <source>Hold line %1</source>
        <translation>Leitung %1 halten</translation>
    </message>
    <message>
        <source>Air line %1</source>
        <translation>Leitung %1 auf Sendung geben</translation>
    </message>
    <message>
        <source>Drop line %1</source>
        <translation>Leitung %1 beenden</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Nächster</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>Besetzt</translation>
    </message>
    <message>
        <source>Un-busy</source>
        <translation>Besetzt aufheben</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Vorrang</translation>
    </message>
    <message>
        <source>AA, auto attendant</source>
        <translation>AA, automatische Annahme</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>a duration: the hours, then the minutes</comment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1; %2</source>
        <comment>accessible description of a lamp button: its lamp, then what it does</comment>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>connection state read by screen readers: the status, then its detail</comment>
        <translation>%1 %2</translation>
    </message>
    <message numerus="yes">
        <source>%n minutes</source>
        <extracomment>How long a call has lasted, read by screen readers</extracomment>
        <translation>
            <numerusform>%n Minute</numerusform>
            <numerusform>%n Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hours</source>
        <extracomment>How long a call has lasted, read by screen readers</extracomment>
        <translation>
            <numerusform>%n Stunde</numerusform>
            <numerusform>%n Stunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>in %n seconds</source>
        <extracomment>How long until the unit window tries to connect again, read by screen readers after &quot;Next connection attempt&quot;</extracomment>
        <translation>
            <numerusform>in %n Sekunde</numerusform>
            <numerusform>in %n Sekunden</numerusform>
        </translation>
    </message>
    <message>
        <source>surface %1</source>
        <comment>the surface a unit window stands for, read by screen readers, e.g. &quot;surface 2: Screener&quot;</comment>
        <translation>Platz %1</translation>
    </message>
    <message>
        <source>unit %1</source>
        <comment>which unit, read by screen readers, e.g. &quot;unit 10 dot 0 dot 0 dot 5 port 8080&quot;</comment>
        <translation>Anlage %1</translation>
    </message>
    <message>
        <source>dot</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>colon</source>
        <translation>Doppelpunkt</translation>
    </message>
    <message>
        <source>%1 port %2</source>
        <comment>a unit&apos;s address read by screen readers: the host in words, then the port</comment>
        <translation>%1 Port %2</translation>
    </message>
    <message>
        <source>Connection: %1</source>
        <comment>connection state read by screen readers</comment>
        <translation>Verbindung: %1</translation>
    </message>
</context>
<context>
    <name>UnitStateModel</name>
    <message>
        <source>State</source>
        <translation>Zustand</translation>
    </message>
</context>
<context>
    <name>UnitTableModel</name>
    <message>
        <source>Address : Port</source>
        <translation>Adresse : Port</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
</context>
<context>
    <name>ZAVIGui</name>
    <message>
        <source>Retry now</source>
        <translation>Jetzt erneut versuchen</translation>
    </message>
    <message>
        <source>Next connection attempt</source>
        <translation>Nächster Verbindungsversuch</translation>
    </message>
    <message>
        <source>Tries to connect to the unit now</source>
        <translation>Versucht jetzt, die Anlage zu verbinden</translation>
    </message>
    <message>
        <source>No password was entered. Press Try again to log in.</source>
        <translation>Kein Passwort eingegeben. Mit „Erneut versuchen“ anmelden.</translation>
    </message>
    <message>
        <source>Orvane ZAVI Zaverid</source>
        <translation>Orvane ZAVI Zaverid</translation>
    </message>
    <message>
        <source>Disconnected.</source>
        <translation>Getrennt.</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbinden …</translation>
    </message>
    <message>
        <source>Logging in...</source>
        <translation>Anmelden …</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Falsches Passwort.</translation>
    </message>
    <message>
        <source>Password required.</source>
        <translation>Passwort erforderlich.</translation>
    </message>
    <message>
        <source>Logged in.</source>
        <translation>Angemeldet.</translation>
    </message>
    <message>
        <source>Ready.</source>
        <translation>Bereit.</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 auf %2</translation>
    </message>
    <message>
        <source>%1, surface %2</source>
        <translation>%1, Platz %2</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Verbindet</translation>
    </message>
    <message>
        <source>Logging in</source>
        <translation>Meldet an</translation>
    </message>
    <message>
        <source>No password entered</source>
        <translation>Kein Passwort eingegeben</translation>
    </message>
    <message>
        <source>Password refused</source>
        <translation>Passwort abgelehnt</translation>
    </message>
    <message>
        <source>Password required</source>
        <translation>Passwort erforderlich</translation>
    </message>
    <message>
        <source>Logged in</source>
        <translation>Angemeldet</translation>
    </message>
    <message>
        <source>No data for %1 s</source>
        <translation>Seit %1 s keine Daten</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <source>Disconnected, retrying in %1 s</source>
        <translation>Getrennt, neuer Versuch in %1 s</translation>
    </message>
    <message>
        <source>Talent board...</source>
        <extracomment>Context menu entry of a unit window; opens the talent board&apos;s settings.</extracomment>
        <translation>Moderatorenanzeige...</translation>
    </message>
</context>
</TS>
