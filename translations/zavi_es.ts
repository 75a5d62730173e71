<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>AccessibleLine</name>
    <message>
        <source>Select the line for the caller editor and the keys</source>
        <translation>Selecciona la línea para el editor del oyente y las teclas</translation>
    </message>
</context>
<context>
    <name>AddUnitDialog</name>
    <message>
        <source>Add a new ZAVI Zaverid Unit</source>
        <translation>Añadir un equipo ZAVI Zaverid</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Dirección</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Puerto</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>A host name or an IP address</source>
        <translation>Un nombre de host o una dirección IP</translation>
    </message>
    <message>
        <source>1 to 65535; 8080 unless the unit was set otherwise</source>
        <translation>De 1 a 65535; 8080 salvo que el equipo se haya configurado de otro modo</translation>
    </message>
    <message>
        <source>The user name to log in with</source>
        <translation>El nombre de usuario para iniciar sesión</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problema</translation>
    </message>
    <message>
        <source>Enter the unit&apos;s address (a name or an IP address).</source>
        <translation>Escribe la dirección del equipo (un nombre o una dirección IP).</translation>
    </message>
    <message>
        <source>The port must be a number from 1 to 65535.</source>
        <translation>El puerto debe ser un número de 1 a 65535.</translation>
    </message>
</context>
<context>
    <name>BoardFeed</name>
    <message>
        <source>Talent board</source>
        <translation>Pantalla del presentador</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Líneas</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>En espera</translation>
    </message>
    <message>
        <source>On air</source>
        <translation>Al aire</translation>
    </message>
    <message>
        <source>Studio chat</source>
        <translation>Chat del estudio</translation>
    </message>
    <message>
        <source>No callers waiting</source>
        <translation>Ningún oyente en espera</translation>
    </message>
    <message>
        <source>Nobody on air</source>
        <translation>Nadie al aire</translation>
    </message>
    <message>
        <source>Stale: no current data from the unit</source>
        <translation>Desactualizado: no hay datos actuales de la unidad</translation>
    </message>
    <message>
        <source>Board lost the program, reconnecting</source>
        <translation>Se perdió la conexión con el programa, reconectando</translation>
    </message>
    <message>
        <source>Board password</source>
        <translation>Contraseña de la pantalla</translation>
    </message>
    <message>
        <source>Open the board</source>
        <translation>Abrir la pantalla</translation>
    </message>
    <message>
        <source>Wrong password</source>
        <translation>Contraseña incorrecta</translation>
    </message>
    <message>
        <source>Message to the studio chat</source>
        <extracomment>Label of the talent board&apos;s field for a chat message from the host</extracomment>
        <translation>Mensaje al chat del estudio</translation>
    </message>
    <message>
        <source>Send</source>
        <extracomment>Button of the talent board that sends the host&apos;s chat message</extracomment>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Not sent: the board may not write to the chat, or the unit is not connected.</source>
        <translation>No enviado: la pantalla no puede escribir en el chat o la unidad no está conectada.</translation>
    </message>
</context>
<context>
    <name>BoardServer</name>
    <message>
        <source>&quot;%1&quot; is not an address to listen on.</source>
        <translation>«%1» no es una dirección en la que escuchar.</translation>
    </message>
    <message>
        <source>A board on an address other than loopback needs a password.</source>
        <translation>Una pantalla en una dirección que no sea loopback necesita contraseña.</translation>
    </message>
    <message>
        <source>The port must be below 65535: the next one carries the live data.</source>
        <translation>El puerto debe ser menor que 65535: el siguiente lleva los datos en vivo.</translation>
    </message>
    <message>
        <source>Cannot listen on %1 port %2: %3</source>
        <translation>No se puede escuchar en %1 puerto %2: %3</translation>
    </message>
    <message>
        <source>Cannot listen on %1 port %2.</source>
        <translation>No se puede escuchar en %1 puerto %2.</translation>
    </message>
    <message>
        <source>Cannot serve HTTPS on %1 port %2: is the port free, and does the key belong to the certificate?</source>
        <translation>No se puede servir HTTPS en %1 puerto %2: ¿está libre el puerto y pertenece la clave al certificado?</translation>
    </message>
    <message>
        <source>HTTPS needs both a certificate and its key.</source>
        <translation>HTTPS necesita un certificado y su clave.</translation>
    </message>
    <message>
        <source>This PC&apos;s Qt has no TLS library, so the board cannot use HTTPS.</source>
        <translation>El Qt de este PC no tiene biblioteca TLS; la pantalla no puede usar HTTPS.</translation>
    </message>
    <message>
        <source>Cannot read the certificate %1: %2</source>
        <translation>No se puede leer el certificado %1: %2</translation>
    </message>
    <message>
        <source>Cannot read the key %1: %2</source>
        <translation>No se puede leer la clave %1: %2</translation>
    </message>
    <message>
        <source>%1 holds no certificate in PEM form.</source>
        <translation>%1 no contiene ningún certificado en formato PEM.</translation>
    </message>
    <message>
        <source>%1 holds no unencrypted RSA or EC key in PEM form.</source>
        <translation>%1 no contiene ninguna clave RSA o EC sin cifrar en formato PEM.</translation>
    </message>
</context>
<context>
    <name>CallLogModel</name>
    <message>
        <source>In progress</source>
        <translation>En curso</translation>
    </message>
    <message>
        <source>Aired</source>
        <translation>Al aire</translation>
    </message>
    <message>
        <source>Answered</source>
        <translation>Atendida</translation>
    </message>
    <message>
        <source>Not answered</source>
        <translation>No atendida</translation>
    </message>
    <message>
        <source>%1, end not seen</source>
        <translation>%1, final no registrado</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Equipo</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Línea</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Lugar</translation>
    </message>
    <message>
        <source>Topic</source>
        <translation>Tema</translation>
    </message>
    <message>
        <source>On Hold</source>
        <translation>En espera</translation>
    </message>
    <message>
        <source>On Air</source>
        <translation>Al aire</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Resultado</translation>
    </message>
</context>
<context>
    <name>CallLogStore</name>
    <message>
        <source>The call log %1 is damaged and cannot be moved aside. Calls are not being recorded.</source>
        <translation>El registro de llamadas %1 está dañado y no se puede apartar. No se están registrando las llamadas.</translation>
    </message>
    <message>
        <source>The call log was damaged. It was moved to %1 and a new log was started.</source>
        <translation>El registro de llamadas estaba dañado. Se ha movido a %1 y se ha empezado uno nuevo.</translation>
    </message>
    <message>
        <source>The call log %1 cannot be used. Calls are not being recorded.</source>
        <translation>No se puede usar el registro de llamadas %1. No se están registrando las llamadas.</translation>
    </message>
    <message>
        <source>The call log %1 cannot be used: %2. Calls are not being recorded.</source>
        <translation>No se puede usar el registro de llamadas %1: %2. No se están registrando las llamadas.</translation>
    </message>
    <message>
        <source>its folder cannot be created</source>
        <translation>no se puede crear su carpeta</translation>
    </message>
    <message>
        <source>the file cannot be created</source>
        <translation>no se puede crear el archivo</translation>
    </message>
    <message>
        <source>the SQLite driver of Qt SQL is missing</source>
        <translation>falta el controlador SQLite de Qt SQL</translation>
    </message>
    <message>
        <source>the file was written by a newer version of the program (schema %1) and is left alone</source>
        <translation>el archivo lo escribió una versión más reciente del programa (esquema %1) y no se toca</translation>
    </message>
    <message>
        <source>The call log cannot be written: %1. Calls are not being recorded.</source>
        <translation>No se puede escribir en el registro de llamadas: %1. No se están registrando las llamadas.</translation>
    </message>
    <message>
        <source>The call log cannot be written: %1. Recent calls may be missing from it.</source>
        <translation>No se puede escribir en el registro de llamadas: %1. Puede que falten las llamadas más recientes.</translation>
    </message>
    <message>
        <source>Old calls cannot be deleted from the call log: %1.</source>
        <translation>No se pueden borrar las llamadas antiguas del registro: %1.</translation>
    </message>
    <message>
        <source>The call log cannot be written: %1.</source>
        <translation>No se puede escribir en el registro de llamadas: %1.</translation>
    </message>
    <message>
        <source>The call log cannot be cleared: %1.</source>
        <translation>No se puede vaciar el registro de llamadas: %1.</translation>
    </message>
    <message>
        <source>The shared call log cannot be cleared while the server cannot be reached.</source>
        <translation>El registro de llamadas compartido no se puede vaciar mientras no se pueda acceder al servidor.</translation>
    </message>
    <message>
        <source>The shared call log cannot be cleared: %1</source>
        <translation>El registro de llamadas compartido no se puede vaciar: %1</translation>
    </message>
    <message numerus="yes">
        <source>Shared log offline, %n calls waiting</source>
        <translation>
            <numerusform>Registro compartido sin conexión, %n llamada en espera</numerusform>
            <numerusform>Registro compartido sin conexión, %n llamadas en espera</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Shared log on %1, sending %n calls</source>
        <translation>
            <numerusform>Registro compartido en %1, enviando %n llamada</numerusform>
            <numerusform>Registro compartido en %1, enviando %n llamadas</numerusform>
        </translation>
    </message>
    <message>
        <source>Shared log on %1</source>
        <translation>Registro compartido en %1</translation>
    </message>
    <message>
        <source>the server did not answer within %1 s</source>
        <translation>el servidor no respondió en %1 s</translation>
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
        <translation>Registro de llamadas</translation>
    </message>
    <message>
        <source>Call log problem</source>
        <translation>Problema con el registro de llamadas</translation>
    </message>
    <message>
        <source>Name, location, topic, notes or unit</source>
        <translation>Nombre, lugar, tema, notas o equipo</translation>
    </message>
    <message>
        <source>Filter:</source>
        <extracomment>Call Log window: the label of the text filter field</extracomment>
        <translation>Filtro:</translation>
    </message>
    <message>
        <source>From:</source>
        <extracomment>Call Log window: the label of the first day shown</extracomment>
        <translation>Desde:</translation>
    </message>
    <message>
        <source>To:</source>
        <extracomment>Call Log window: the label of the last day shown</extracomment>
        <translation>Hasta:</translation>
    </message>
    <message>
        <source>First day of the calls shown</source>
        <translation>Primer día de las llamadas mostradas</translation>
    </message>
    <message>
        <source>Last day of the calls shown</source>
        <translation>Último día de las llamadas mostradas</translation>
    </message>
    <message>
        <source>Calls</source>
        <translation>Llamadas</translation>
    </message>
    <message>
        <source>The calls that match the filter, newest first</source>
        <translation>Las llamadas que coinciden con el filtro, las más recientes primero</translation>
    </message>
    <message>
        <source>Repeat caller</source>
        <translation>Oyente recurrente</translation>
    </message>
    <message>
        <source>Select a line in a unit window.</source>
        <translation>Selecciona una línea en la ventana de un equipo.</translation>
    </message>
    <message>
        <source>Earlier calls of this caller</source>
        <translation>Llamadas anteriores de este oyente</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>Exportar CSV…</translation>
    </message>
    <message>
        <source>Saves the calls shown as a CSV file</source>
        <translation>Guarda las llamadas mostradas en un archivo CSV</translation>
    </message>
    <message>
        <source>Clear Log...</source>
        <translation>Vaciar registro…</translation>
    </message>
    <message>
        <source>Deletes every call in the log, after asking</source>
        <translation>Borra todas las llamadas del registro, tras preguntar</translation>
    </message>
    <message>
        <source>Keep calls for:</source>
        <translation>Conservar llamadas:</translation>
    </message>
    <message>
        <source>Older calls are deleted; applied when you leave the field</source>
        <translation>Las llamadas más antiguas se borran; se aplica al salir del campo</translation>
    </message>
    <message>
        <source>Line %1 of %2</source>
        <translation>Línea %1 de %2</translation>
    </message>
    <message>
        <source>%1: no caller name.</source>
        <translation>%1: sin nombre de oyente.</translation>
    </message>
    <message>
        <source>%1 from %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>%1: %2 has not called before.</source>
        <translation>%1: %2 no ha llamado antes.</translation>
    </message>
    <message>
        <source>(no topic)</source>
        <translation>(sin tema)</translation>
    </message>
    <message>
        <source>%1  %2  (line %3 of %4; same %5)</source>
        <translation>%1  %2  (línea %3 de %4; mismo %5)</translation>
    </message>
    <message>
        <source>name and location</source>
        <translation>nombre y lugar</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nombre</translation>
    </message>
    <message>
        <source>the same name and location</source>
        <translation>el mismo nombre y lugar</translation>
    </message>
    <message>
        <source>the same name on this unit</source>
        <translation>el mismo nombre en este equipo</translation>
    </message>
    <message>
        <source>the same name and location, or the same name on this unit</source>
        <translation>el mismo nombre y lugar, o el mismo nombre en este equipo</translation>
    </message>
    <message>
        <source>%1: possible repeat caller. %2 has called %3 before (%4), last on %5</source>
        <translation>%1: posible oyente recurrente. %2 ya ha llamado %3 (%4), la última el %5</translation>
    </message>
    <message>
        <source>, about %1</source>
        <translation>, sobre %1</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Equipo</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Línea</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Lugar</translation>
    </message>
    <message>
        <source>Topic</source>
        <translation>Tema</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notas</translation>
    </message>
    <message>
        <source>Gender</source>
        <translation>Sexo</translation>
    </message>
    <message>
        <source>Mood</source>
        <translation>Ánimo</translation>
    </message>
    <message>
        <source>Rang</source>
        <translation>Sonó</translation>
    </message>
    <message>
        <source>Answered</source>
        <translation>Atendida</translation>
    </message>
    <message>
        <source>On Air At</source>
        <translation>Al aire a las</translation>
    </message>
    <message>
        <source>Off Air At</source>
        <translation>Fuera del aire a las</translation>
    </message>
    <message>
        <source>Ended</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>On Hold (h:mm:ss)</source>
        <translation>En espera (h:mm:ss)</translation>
    </message>
    <message>
        <source>On Air (h:mm:ss)</source>
        <translation>Al aire (h:mm:ss)</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Resultado</translation>
    </message>
    <message>
        <source>Export Call Log</source>
        <translation>Exportar registro de llamadas</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>Archivos CSV (*.csv);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Cannot write %1.</source>
        <translation>No se puede escribir %1.</translation>
    </message>
    <message>
        <source>Clear Call Log</source>
        <translation>Vaciar registro de llamadas</translation>
    </message>
    <message>
        <source>Delete every call in the log?</source>
        <translation>¿Borrar todas las llamadas del registro?</translation>
    </message>
    <message>
        <source>This cannot be undone.</source>
        <translation>No se puede deshacer.</translation>
    </message>
    <message>
        <source>The call log was not cleared.

%1</source>
        <translation>No se ha vaciado el registro de llamadas.

%1</translation>
    </message>
    <message>
        <source>Shared log</source>
        <translation>Registro compartido</translation>
    </message>
    <message>
        <source>Log Location...</source>
        <translation>Ubicación del registro…</translation>
    </message>
    <message>
        <source>Chooses between the log on this PC and the station&apos;s shared log</source>
        <translation>Elige entre el registro de este PC y el registro compartido de la emisora</translation>
    </message>
    <message>
        <source>Seen By</source>
        <translation>Visto por</translation>
    </message>
    <message numerus="yes">
        <source> days</source>
        <comment>after the number of days calls are kept</comment>
        <extracomment>Call Log window: what follows the number of days calls are kept, space included</extracomment>
        <translation>
            <numerusform> día</numerusform>
            <numerusform> días</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n times</source>
        <extracomment>How often a caller called before: &quot;once&quot;, &quot;2 times&quot;</extracomment>
        <translation>
            <numerusform>una vez</numerusform>
            <numerusform>%n veces</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Chat</name>
    <message>
        <source>Send</source>
        <extracomment>The chat&apos;s button that sends the typed message; not the AIR button</extracomment>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Studio chat</source>
        <translation>Chat del estudio</translation>
    </message>
    <message>
        <source>Messages from everyone on the unit, newest last</source>
        <translation>Mensajes de todos en el equipo, los más recientes al final</translation>
    </message>
    <message>
        <source>Chat message</source>
        <translation>Mensaje de chat</translation>
    </message>
    <message>
        <source>Return or Send sends it to everyone on the unit</source>
        <translation>Intro o Enviar lo manda a todos en el equipo</translation>
    </message>
    <message>
        <source>Sends the chat message</source>
        <translation>Envía el mensaje de chat</translation>
    </message>
</context>
<context>
    <name>ChatPanel</name>
    <message>
        <source>Studio Chat</source>
        <extracomment>Title over the studio chat on the surface, 325 px wide in Arial 16 bold</extracomment>
        <translation>Chat del estudio</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Open the window of the stored unit at ADDRESS (port 8080 unless given; an IPv6 address in brackets, as in [::1]:8080).</source>
        <translation>Abre la ventana del equipo guardado en ADDRESS (puerto 8080 si no se indica; una dirección IPv6 entre corchetes, como [::1]:8080).</translation>
    </message>
    <message>
        <source>Log every message exchanged with the units on standard error, callers&apos; names, notes and chat included.</source>
        <translation>Escribe en la salida de error cada mensaje intercambiado con los equipos, incluidos nombres de oyentes, notas y chat.</translation>
    </message>
    <message>
        <source>Remote control for ZAVI Zaverid studio telephone units.</source>
        <translation>Control remoto para equipos telefónicos de estudio ZAVI Zaverid.</translation>
    </message>
    <message>
        <source>Unexpected argument: %1</source>
        <translation>Argumento inesperado: %1</translation>
    </message>
    <message>
        <source>No unit address given to --connect.</source>
        <translation>Falta la dirección del equipo en --connect.</translation>
    </message>
    <message>
        <source>Not a unit address: &quot;%1&quot; (an IPv6 address goes in brackets, as in [::1]:8080)</source>
        <translation>No es una dirección de equipo: «%1» (una dirección IPv6 va entre corchetes, como [::1]:8080)</translation>
    </message>
    <message>
        <source>Not a port number between 1 and 65535: &quot;%1&quot;</source>
        <translation>No es un número de puerto entre 1 y 65535: «%1»</translation>
    </message>
    <message>
        <source>No stored unit at %1; add it in the program first.</source>
        <translation>No hay ningún equipo guardado en %1; añádelo antes en el programa.</translation>
    </message>
</context>
<context>
    <name>DropButton</name>
    <message>
        <source>DROP</source>
        <extracomment>Line&apos;s end-call button on the surface: a round face about 36 px wide, Arial 9 bold</extracomment>
        <translation>FIN</translation>
    </message>
</context>
<context>
    <name>IPCObject</name>
    <message>
        <source>No data from the unit for %1 s</source>
        <extracomment>A unit that stopped sending; %1 is whole seconds, &quot;s&quot; their symbol</extracomment>
        <translation>Sin datos del equipo desde hace %1 s</translation>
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
        <translation>Contento</translation>
    </message>
    <message>
        <source>Sad</source>
        <translation>Triste</translation>
    </message>
    <message>
        <source>Crying</source>
        <translation>Llorando</translation>
    </message>
    <message>
        <source>Angry</source>
        <translation>Enfadado</translation>
    </message>
    <message>
        <source>Rude</source>
        <translation>Grosero</translation>
    </message>
    <message>
        <source>Shocked</source>
        <translation>Impactado</translation>
    </message>
    <message>
        <source>Embarassed</source>
        <translation>Avergonzado</translation>
    </message>
    <message>
        <source>Eyeroll</source>
        <translation>Harto</translation>
    </message>
    <message>
        <source>Crazy</source>
        <translation>Loco</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Desconocido</translation>
    </message>
    <message>
        <source>Male</source>
        <translation>Hombre</translation>
    </message>
    <message>
        <source>Female</source>
        <translation>Mujer</translation>
    </message>
    <message>
        <source>Caller&apos;s name</source>
        <translation>Nombre del oyente</translation>
    </message>
    <message>
        <source>Caller&apos;s location</source>
        <translation>Lugar del oyente</translation>
    </message>
    <message>
        <source>Topic of the call</source>
        <translation>Tema de la llamada</translation>
    </message>
    <message>
        <source>Caller&apos;s gender</source>
        <translation>Sexo del oyente</translation>
    </message>
    <message>
        <source>Caller&apos;s mood</source>
        <translation>Ánimo del oyente</translation>
    </message>
    <message>
        <source>Screener&apos;s notes</source>
        <translation>Notas del filtro</translation>
    </message>
    <message>
        <source>%1; select a line first</source>
        <extracomment>Accessible description of a caller editor field: %1 its name</extracomment>
        <translation>%1; selecciona antes una línea</translation>
    </message>
    <message>
        <source>%1, line %2; each change goes to the unit at once</source>
        <translation>%1, línea %2; cada cambio va al equipo al instante</translation>
    </message>
</context>
<context>
    <name>InfoPanel</name>
    <message>
        <source>Select a Line</source>
        <extracomment>Title of the caller editor before a line is selected, 325 px wide, Arial 16 bold</extracomment>
        <translation>Selecciona una línea</translation>
    </message>
    <message>
        <source>Line %1 Information</source>
        <extracomment>Title of the caller editor for the selected line, 325 px wide, Arial 16 bold</extracomment>
        <translation>Datos de la línea %1</translation>
    </message>
    <message>
        <source>Name</source>
        <extracomment>Caller editor labels: a 70 px column in Arial 14 bold</extracomment>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Lugar</translation>
    </message>
    <message>
        <source>Topic</source>
        <translation>Tema</translation>
    </message>
    <message>
        <source>Gender</source>
        <translation>Sexo</translation>
    </message>
    <message>
        <source>Mood</source>
        <translation>Ánimo</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notas</translation>
    </message>
</context>
<context>
    <name>LanguageChoice</name>
    <message>
        <source>System language</source>
        <translation>Idioma del sistema</translation>
    </message>
</context>
<context>
    <name>Line</name>
    <message>
        <source>ANSWER: take line %1&apos;s call on the handset of the surface you stand for</source>
        <translation>ATENDER: coger la llamada de la línea %1 en el auricular de tu puesto</translation>
    </message>
    <message>
        <source>HOLD: put line %1&apos;s call on hold at the surface you stand for</source>
        <translation>ESPERA: poner en espera la llamada de la línea %1 en tu puesto</translation>
    </message>
    <message>
        <source>AIR: put line %1&apos;s call on air (studio surfaces only); pressed on a call on air, lock or unlock it there</source>
        <translation>AIRE: sacar al aire la llamada de la línea %1 (solo puestos de estudio); sobre una llamada al aire, la bloquea o desbloquea</translation>
    </message>
    <message>
        <source>DROP: end line %1&apos;s call</source>
        <translation>FIN: colgar la llamada de la línea %1</translation>
    </message>
    <message>
        <source>%1, priority caller</source>
        <translation>%1, oyente prioritario</translation>
    </message>
    <message>
        <source>red channel</source>
        <translation>canal rojo</translation>
    </message>
    <message>
        <source>blue channel</source>
        <translation>canal azul</translation>
    </message>
    <message>
        <source>%1, locked</source>
        <translation>%1, bloqueada</translation>
    </message>
    <message>
        <source>%1 here</source>
        <translation>%1 aquí</translation>
    </message>
    <message>
        <source>%1 at surface %2</source>
        <translation>%1 en el puesto %2</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Libre</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>Línea %1: %2</translation>
    </message>
    <message>
        <source>Topic: %1</source>
        <translation>Tema: %1</translation>
    </message>
    <message>
        <source>In this state since %1</source>
        <translation>En este estado desde las %1</translation>
    </message>
    <message>
        <source>Caller&apos;s gender not given</source>
        <translation>Sexo del oyente no indicado</translation>
    </message>
    <message>
        <source>Male caller</source>
        <translation>Oyente hombre</translation>
    </message>
    <message>
        <source>Female caller</source>
        <translation>Oyente mujer</translation>
    </message>
    <message>
        <source>?</source>
        <extracomment>One-letter mark on the line panel: the caller&apos;s gender is not given</extracomment>
        <translation>?</translation>
    </message>
    <message>
        <source>M</source>
        <extracomment>One-letter mark on the line panel for a male caller</extracomment>
        <translation>H</translation>
    </message>
    <message>
        <source>F</source>
        <extracomment>One-letter mark on the line panel for a female caller</extracomment>
        <translation>M</translation>
    </message>
    <message>
        <source>ANSWER</source>
        <comment>lamp button</comment>
        <extracomment>Lamp button on each line of the surface: an oval face about 46 px wide, Arial 8 bold</extracomment>
        <translation>ATENDER</translation>
    </message>
    <message>
        <source>HOLD</source>
        <comment>lamp button</comment>
        <extracomment>Lamp button on each line of the surface: an oval face about 46 px wide, Arial 8 bold</extracomment>
        <translation>ESPERA</translation>
    </message>
    <message>
        <source>AIR</source>
        <comment>lamp button</comment>
        <extracomment>Lamp button on each line of the surface: an oval face about 46 px wide, Arial 8 bold; the studio&apos;s word for a call being broadcast, not the chat&apos;s Send</extracomment>
        <translation>AIRE</translation>
    </message>
    <message>
        <source>HOLD</source>
        <comment>state tag</comment>
        <translation>ESPERA</translation>
    </message>
    <message>
        <source>SCREENED</source>
        <comment>state tag</comment>
        <translation>FILTRADA</translation>
    </message>
    <message>
        <source>PRIO</source>
        <comment>state tag</comment>
        <translation>PRIO</translation>
    </message>
    <message>
        <source>ON AIR</source>
        <comment>state tag</comment>
        <translation>AL AIRE</translation>
    </message>
    <message>
        <source>AIR RED</source>
        <comment>state tag</comment>
        <translation>AIRE ROJO</translation>
    </message>
    <message>
        <source>AIR BLUE</source>
        <comment>state tag</comment>
        <translation>AIRE AZUL</translation>
    </message>
    <message>
        <source>LOCKED</source>
        <comment>state tag</comment>
        <translation>BLOQ.</translation>
    </message>
    <message>
        <source>HANDSET</source>
        <comment>state tag</comment>
        <translation>AURIC.</translation>
    </message>
    <message>
        <source>HANDSET %1</source>
        <comment>state tag</comment>
        <translation>AURIC. %1</translation>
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
        <translation>Libre</translation>
    </message>
    <message>
        <source>Line In Use</source>
        <translation>Línea en uso</translation>
    </message>
    <message>
        <source>Line Busied Out</source>
        <translation>Línea ocupada (forzada)</translation>
    </message>
    <message>
        <source>Ringing</source>
        <translation>Sonando</translation>
    </message>
    <message>
        <source>On Hold</source>
        <translation>En espera</translation>
    </message>
    <message>
        <source>On Screened Hold</source>
        <translation>En espera, filtrada</translation>
    </message>
    <message>
        <source>On Hold (Remote)</source>
        <translation>En espera (en remoto)</translation>
    </message>
    <message>
        <source>On Screened Hold (Remote)</source>
        <translation>En espera, filtrada (en remoto)</translation>
    </message>
    <message>
        <source>Auto Attendant</source>
        <translation>Atención automática</translation>
    </message>
    <message>
        <source>Auto Attendant (Remote)</source>
        <translation>Atención automática (en remoto)</translation>
    </message>
    <message>
        <source>On Handset</source>
        <translation>En auricular</translation>
    </message>
    <message>
        <source>On Handset (Remote)</source>
        <translation>En auricular (en remoto)</translation>
    </message>
    <message>
        <source>On Air</source>
        <translation>Al aire</translation>
    </message>
    <message>
        <source>On Air (Remote)</source>
        <translation>Al aire (en remoto)</translation>
    </message>
    <message>
        <source>Busied Out (Remote)</source>
        <translation>Ocupada, forzada (en remoto)</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>No instalada</translation>
    </message>
    <message>
        <source>Unknown Status (%1)</source>
        <translation>Estado desconocido (%1)</translation>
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
        <translation>Equipos ZAVI Zaverid</translation>
    </message>
    <message>
        <source>Each unit with its state; Enter or a double-click connects it</source>
        <translation>Cada equipo con su estado; Intro o un doble clic lo conecta</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Adds a unit to the list</source>
        <translation>Añade un equipo a la lista</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Removes the selected unit from the list</source>
        <translation>Quita de la lista el equipo seleccionado</translation>
    </message>
    <message>
        <source>Call Log</source>
        <translation>Registro de llamadas</translation>
    </message>
    <message>
        <source>Opens the log of the calls of every unit</source>
        <translation>Abre el registro de llamadas de todos los equipos</translation>
    </message>
    <message>
        <source>Notify me when a line rings in the background</source>
        <translation>Avisarme cuando suene una línea en segundo plano</translation>
    </message>
    <message>
        <source>Call log problem</source>
        <translation>Problema con el registro de llamadas</translation>
    </message>
    <message>
        <source>Select a unit in the list first.</source>
        <translation>Selecciona antes un equipo de la lista.</translation>
    </message>
    <message>
        <source>Remove Entry</source>
        <translation>Quitar entrada</translation>
    </message>
    <message>
        <source>Are you sure you want to remove this entry?</source>
        <translation>¿Seguro que quieres quitar esta entrada?</translation>
    </message>
    <message>
        <source>This cannot be undone.</source>
        <translation>No se puede deshacer.</translation>
    </message>
    <message>
        <source>The window of %1 is open already. Double-click the row to bring it to the front.</source>
        <translation>La ventana de %1 ya está abierta. Haz doble clic en la fila para traerla al frente.</translation>
    </message>
    <message>
        <source>Open the window of %1 and log in.</source>
        <translation>Abrir la ventana de %1 e iniciar sesión.</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <extracomment>Main window menu: the language of the program&apos;s texts</extracomment>
        <translation>&amp;Idioma</translation>
    </message>
    <message>
        <source>Talent board...</source>
        <extracomment>Main window button; sets up the talent board of the selected unit&apos;s window.</extracomment>
        <translation>Pantalla del presentador...</translation>
    </message>
    <message>
        <source>Sets up the talent board of %1&apos;s window.</source>
        <translation>Configura la pantalla del presentador de la ventana de %1.</translation>
    </message>
    <message>
        <source>Connect the unit first: its window serves the board.</source>
        <translation>Conecte primero la unidad: su ventana sirve la pantalla.</translation>
    </message>
</context>
<context>
    <name>RequestPasswordDialog</name>
    <message>
        <source>Enter Password</source>
        <translation>Introducir contraseña</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Save password</source>
        <translation>Guardar contraseña</translation>
    </message>
    <message>
        <source>Password for the unit at %1:</source>
        <translation>Contraseña del equipo en %1:</translation>
    </message>
    <message>
        <source>Password of %1 for the unit at %2:</source>
        <translation>Contraseña de %1 para el equipo en %2:</translation>
    </message>
</context>
<context>
    <name>RingAlert</name>
    <message>
        <source>Line %1 is ringing</source>
        <translation>Suena la línea %1</translation>
    </message>
    <message>
        <source>Unit %1, line %2</source>
        <translation>Equipo %1, línea %2</translation>
    </message>
</context>
<context>
    <name>SharedLogConnection</name>
    <message>
        <source>The PostgreSQL driver of Qt SQL is missing (package %1).</source>
        <translation>Falta el controlador PostgreSQL de Qt SQL (paquete %1).</translation>
    </message>
    <message>
        <source>The server %1 refused the connection on port %2: the database server is not running there, or a firewall turns the connection away.</source>
        <translation>El servidor %1 rechazó la conexión en el puerto %2: el servidor de bases de datos no está en marcha allí, o un cortafuegos rechaza la conexión.</translation>
    </message>
    <message>
        <source>The server %1 did not answer within %2 s.</source>
        <translation>El servidor %1 no respondió en %2 s.</translation>
    </message>
    <message>
        <source>The server name %1 is not known.</source>
        <translation>El nombre de servidor %1 no es conocido.</translation>
    </message>
    <message>
        <source>The server turned the user %1 away: the user name or the password is wrong, or the server does not let this user in from this PC.</source>
        <translation>El servidor rechazó al usuario %1: el nombre de usuario o la contraseña son incorrectos, o el servidor no admite a este usuario desde este PC.</translation>
    </message>
    <message>
        <source>The secure connection (TLS, mode %1) failed: %2</source>
        <translation>La conexión segura (TLS, modo %1) ha fallado: %2</translation>
    </message>
    <message>
        <source>The database %1 does not exist on the server.</source>
        <translation>La base de datos %1 no existe en el servidor.</translation>
    </message>
    <message>
        <source>The database %1 holds no call log yet; the program creates it when it first connects.</source>
        <translation>La base de datos %1 aún no contiene ningún registro de llamadas; el programa lo crea al conectarse por primera vez.</translation>
    </message>
    <message>
        <source>The call log on the server is from an older version (schema %1); the program upgrades it when it connects.</source>
        <translation>El registro de llamadas del servidor es de una versión anterior (esquema %1); el programa lo actualiza al conectarse.</translation>
    </message>
    <message>
        <source>The call log on the server was made by a newer version of the program (schema %1) and is left alone.</source>
        <translation>El registro de llamadas del servidor lo creó una versión más reciente del programa (esquema %1) y no se toca.</translation>
    </message>
    <message>
        <source>The schema &quot;zavi&quot; in the database %1 is not a ZAVI call log (%2); it is left alone.</source>
        <translation>El esquema «zavi» de la base de datos %1 no es un registro de llamadas de ZAVI (%2); no se toca.</translation>
    </message>
    <message>
        <source>The call log on the server is damaged (%1); it is left alone.</source>
        <translation>El registro de llamadas del servidor está dañado (%1); no se toca.</translation>
    </message>
    <message>
        <source>The user %1 may not %2.</source>
        <translation>El usuario %1 no tiene permiso para: %2.</translation>
    </message>
    <message>
        <source>The shared call log cannot be used: %1</source>
        <translation>No se puede usar el registro de llamadas compartido: %1</translation>
    </message>
    <message>
        <source>create or upgrade the call log&apos;s schema &quot;zavi&quot; (%1)</source>
        <translation>crear o actualizar el esquema «zavi» del registro de llamadas (%1)</translation>
    </message>
    <message>
        <source>its table schema_info cannot be read: %1</source>
        <translation>su tabla schema_info no se puede leer: %1</translation>
    </message>
    <message>
        <source>its table schema_info names the application &quot;%1&quot;</source>
        <translation>su tabla schema_info indica la aplicación «%1»</translation>
    </message>
    <message>
        <source>the schema version &quot;%1&quot; is not a version</source>
        <translation>la versión de esquema «%1» no es una versión</translation>
    </message>
    <message numerus="yes">
        <source>it holds %n table(s) but no schema_info</source>
        <translation>
            <numerusform>contiene %n tabla pero ninguna schema_info</numerusform>
            <numerusform>contiene %n tablas pero ninguna schema_info</numerusform>
        </translation>
    </message>
    <message>
        <source>write to the shared call log</source>
        <translation>escribir en el registro de llamadas compartido</translation>
    </message>
    <message>
        <source>read the shared call log</source>
        <translation>leer el registro de llamadas compartido</translation>
    </message>
    <message>
        <source>delete calls from the shared call log</source>
        <translation>borrar llamadas del registro de llamadas compartido</translation>
    </message>
    <message>
        <source>delete old calls from the shared call log</source>
        <translation>borrar llamadas antiguas del registro de llamadas compartido</translation>
    </message>
    <message>
        <source>no such mode</source>
        <translation>no existe ese modo</translation>
    </message>
    <message>
        <source>it was cleared up to %1, a time still to come, so that every new call would be refused; ask the administrator to correct cleared_before in zavi.schema_info</source>
        <translation>se vació hasta %1, un momento aún por llegar, de modo que se rechazaría toda llamada nueva; pida al administrador que corrija cleared_before en zavi.schema_info</translation>
    </message>
</context>
<context>
    <name>SharedLogDialog</name>
    <message>
        <source>Off</source>
        <translation>Desactivado</translation>
    </message>
    <message>
        <source>When the server offers it</source>
        <translation>Si el servidor lo ofrece</translation>
    </message>
    <message>
        <source>Required</source>
        <translation>Obligatorio</translation>
    </message>
    <message>
        <source>Required, certificate checked</source>
        <translation>Obligatorio, certificado comprobado</translation>
    </message>
    <message>
        <source>Required, certificate and server name checked</source>
        <translation>Obligatorio, certificado y nombre del servidor comprobados</translation>
    </message>
    <message>
        <source>Call Log Location</source>
        <translation>Ubicación del registro de llamadas</translation>
    </message>
    <message>
        <source>On this PC only</source>
        <translation>Solo en este PC</translation>
    </message>
    <message>
        <source>In the station&apos;s shared log (PostgreSQL server)</source>
        <translation>En el registro compartido de la emisora (servidor PostgreSQL)</translation>
    </message>
    <message>
        <source>&amp;Server:</source>
        <translation>&amp;Servidor:</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>&amp;Puerto:</translation>
    </message>
    <message>
        <source>&amp;Database:</source>
        <translation>Base de &amp;datos:</translation>
    </message>
    <message>
        <source>&amp;User:</source>
        <translation>&amp;Usuario:</translation>
    </message>
    <message>
        <source>Pass&amp;word:</source>
        <translation>Contra&amp;seña:</translation>
    </message>
    <message>
        <source>&amp;TLS:</source>
        <translation>&amp;TLS:</translation>
    </message>
    <message>
        <source>Test connection</source>
        <translation>Probar conexión</translation>
    </message>
    <message>
        <source>Connects to the server and says whether the shared log can be used</source>
        <translation>Se conecta al servidor e indica si se puede usar el registro compartido</translation>
    </message>
    <message>
        <source>Test result</source>
        <translation>Resultado de la prueba</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando…</translation>
    </message>
    <message>
        <source>Connected. The shared call log on %1 is ready.</source>
        <translation>Conectado. El registro de llamadas compartido en %1 está listo.</translation>
    </message>
    <message>
        <source>Give the server, the database and the user.</source>
        <translation>Indica el servidor, la base de datos y el usuario.</translation>
    </message>
    <message>
        <source>The password cannot be stored protected, so it was not stored. It is used until the program ends.</source>
        <translation>La contraseña no se puede guardar protegida, así que no se ha guardado. Se usa hasta que se cierre el programa.</translation>
    </message>
</context>
<context>
    <name>SharedLogSender</name>
    <message>
        <source>the call log file cannot be read: %1</source>
        <translation>no se puede leer el archivo del registro de llamadas: %1</translation>
    </message>
    <message>
        <source>the call log file cannot be written: %1</source>
        <translation>no se puede escribir el archivo del registro de llamadas: %1</translation>
    </message>
</context>
<context>
    <name>SurfaceAnnouncer</name>
    <message>
        <source>Line %1 ringing</source>
        <translation>Suena la línea %1</translation>
    </message>
    <message>
        <source>Line %1 on air</source>
        <translation>Línea %1 al aire</translation>
    </message>
    <message>
        <source>Line %1 on air, %2</source>
        <translation>Línea %1 al aire, %2</translation>
    </message>
    <message>
        <source>Line %1 stopped ringing</source>
        <translation>La línea %1 ha dejado de sonar</translation>
    </message>
    <message>
        <source>Line %1 dropped</source>
        <translation>Línea %1 colgada</translation>
    </message>
    <message>
        <source>Chat from %1: %2</source>
        <translation>Chat de %1: %2</translation>
    </message>
    <message>
        <source>Connected to the unit again</source>
        <translation>Conectado de nuevo al equipo</translation>
    </message>
    <message>
        <source>Connection to the unit lost</source>
        <translation>Conexión con el equipo perdida</translation>
    </message>
    <message>
        <source>The unit sends again</source>
        <translation>El equipo vuelve a enviar</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Line %1, %2</source>
        <translation>Línea %1, %2</translation>
    </message>
    <message>
        <source>Line %1 to the auto attendant</source>
        <translation>Línea %1 a la atención automática</translation>
    </message>
    <message>
        <source>Line %1 answered at %2</source>
        <translation>Línea %1 atendida en %2</translation>
    </message>
    <message>
        <source>Line %1 answered, %2</source>
        <translation>Línea %1 atendida, %2</translation>
    </message>
</context>
<context>
    <name>SurfaceKeys</name>
    <message>
        <source>Keys on the surface</source>
        <translation>Teclas del panel</translation>
    </message>
    <message>
        <source>Up, Down   select a line</source>
        <translation>Arriba, Abajo   seleccionar línea</translation>
    </message>
    <message>
        <source>A   ANSWER the selected line</source>
        <translation>A   ATENDER la línea seleccionada</translation>
    </message>
    <message>
        <source>H   HOLD the selected line</source>
        <translation>H   poner en ESPERA la línea seleccionada</translation>
    </message>
    <message>
        <source>R   AIR the selected line</source>
        <translation>R   sacar al AIRE la línea seleccionada</translation>
    </message>
    <message>
        <source>D twice   DROP the selected line</source>
        <translation>D dos veces   FIN: colgar la línea seleccionada</translation>
    </message>
    <message>
        <source>N   NEXT to air</source>
        <translation>N   SIGUE: el prioritario al aire</translation>
    </message>
    <message>
        <source>S   Surfaces menu</source>
        <translation>S   menú Puestos</translation>
    </message>
    <message>
        <source>Tab, Shift+Tab   caller editor and chat</source>
        <translation>Tab, Mayús+Tab   editor del oyente y chat</translation>
    </message>
    <message>
        <source>Esc   back to the surface</source>
        <translation>Esc   volver al panel</translation>
    </message>
    <message>
        <source>Press D again to drop line %1</source>
        <translation>Pulsa D otra vez para colgar la línea %1</translation>
    </message>
    <message>
        <source>F1   more keys, then hide them</source>
        <translation>F1   más teclas, luego ocultarlas</translation>
    </message>
    <message>
        <source>Keys: Up, Down select a line. A answer, H hold, R air, D twice drop. F1 again: more keys</source>
        <translation>Teclas: Arriba, Abajo seleccionar línea. A atender, H espera, R aire, D dos veces colgar. F1 otra vez: más teclas</translation>
    </message>
    <message>
        <source>N next to air. S Surfaces menu. Tab caller editor and chat. Esc back to the surface. F1 again hides the keys</source>
        <translation>N sigue al aire. S menú Puestos. Tab editor del oyente y chat. Esc volver al panel. F1 otra vez oculta las teclas</translation>
    </message>
</context>
<context>
    <name>TalentBoardDialog</name>
    <message>
        <source>Talent Board of %1</source>
        <translation>Pantalla del presentador de %1</translation>
    </message>
    <message>
        <source>A live page of this unit&apos;s lines, held calls, calls on air and studio chat, for any browser on the studio network. It shows; it never acts on the unit.</source>
        <translation>Una página en vivo con las líneas, las llamadas en espera, las llamadas al aire y el chat del estudio de esta unidad, para cualquier navegador de la red del estudio. Solo muestra; nunca actúa sobre la unidad.</translation>
    </message>
    <message>
        <source>&amp;Serve the talent board</source>
        <translation>&amp;Servir la pantalla del presentador</translation>
    </message>
    <message>
        <source>This PC only</source>
        <translation>Solo este PC</translation>
    </message>
    <message>
        <source>Every network of this PC</source>
        <translation>Todas las redes de este PC</translation>
    </message>
    <message>
        <source>The address browsers reach the board at; loopback (127.0.0.1) is this PC only</source>
        <translation>La dirección en la que los navegadores llegan a la pantalla; loopback (127.0.0.1) es solo este PC</translation>
    </message>
    <message>
        <source>Needed unless the address is loopback</source>
        <translation>Necesaria salvo en la dirección loopback</translation>
    </message>
    <message>
        <source>&amp;Address:</source>
        <translation>&amp;Dirección:</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>&amp;Puerto:</translation>
    </message>
    <message>
        <source>Board pass&amp;word:</source>
        <translation>Contrase&amp;ña de la pantalla:</translation>
    </message>
    <message>
        <source>Where to open the board</source>
        <translation>Dónde abrir la pantalla</translation>
    </message>
    <message>
        <source>The board is off.</source>
        <translation>La pantalla está apagada.</translation>
    </message>
    <message>
        <source>Open the board at: %1</source>
        <translation>Abra la pantalla en: %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an IP address of this PC.</source>
        <translation>«%1» no es una dirección IP de este PC.</translation>
    </message>
    <message>
        <source>A board other browsers can reach needs a password: only a board on the loopback address (127.0.0.1) may go without one.</source>
        <translation>Una pantalla a la que llegan otros navegadores necesita contraseña: solo una pantalla en la dirección loopback (127.0.0.1) puede ir sin ella.</translation>
    </message>
    <message>
        <source>PEM files (*.pem *.crt *.key);;All files (*)</source>
        <translation>Archivos PEM (*.pem *.crt *.key);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Let the host send studio &amp;chat from the board</source>
        <translation>Permitir al presentador enviar al &amp;chat del estudio desde la pantalla</translation>
    </message>
    <message>
        <source>HTTPS &amp;certificate:</source>
        <translation>&amp;Certificado HTTPS:</translation>
    </message>
    <message>
        <source>HTTPS &amp;key:</source>
        <translation>C&amp;lave HTTPS:</translation>
    </message>
    <message>
        <source>None: the board is served over plain HTTP</source>
        <translation>Ninguno: la pantalla se sirve por HTTP simple</translation>
    </message>
    <message>
        <source>The certificate&apos;s unencrypted key (PEM)</source>
        <translation>La clave sin cifrar del certificado (PEM)</translation>
    </message>
    <message>
        <source>Choose...</source>
        <extracomment>Opens a file chooser for the board&apos;s certificate
----------
Opens a file chooser for the board&apos;s key</extracomment>
        <translation>Elegir...</translation>
    </message>
    <message>
        <source>Choose the certificate file</source>
        <translation>Elegir el archivo del certificado</translation>
    </message>
    <message>
        <source>Choose the key file</source>
        <translation>Elegir el archivo de la clave</translation>
    </message>
    <message>
        <source>The one thing a browser may send: a chat message, as this window&apos;s chat sends it. No line is ever switched from the board.</source>
        <translation>Lo único que un navegador puede enviar: un mensaje de chat, como lo envía el chat de esta ventana. Ninguna línea se conmuta nunca desde la pantalla.</translation>
    </message>
    <message>
        <source>QR code of the board&apos;s address</source>
        <translation>Código QR de la dirección de la pantalla</translation>
    </message>
    <message>
        <source>Point a tablet&apos;s or phone&apos;s camera here to open the board</source>
        <translation>Apunte aquí la cámara de una tableta o un teléfono para abrir la pantalla</translation>
    </message>
    <message>
        <source>HTTPS needs both a certificate and its key.</source>
        <translation>HTTPS necesita un certificado y su clave.</translation>
    </message>
    <message>
        <source>Cannot read %1.</source>
        <translation>No se puede leer %1.</translation>
    </message>
</context>
<context>
    <name>TalentBoards</name>
    <message>
        <source>%1 at %2</source>
        <translation>%1 en %2</translation>
    </message>
    <message>
        <source>Talent Board</source>
        <translation>Pantalla del presentador</translation>
    </message>
    <message>
        <source>The board&apos;s password could not be stored protected, so it was not stored; the board uses it until the program ends.</source>
        <translation>La contraseña de la pantalla no pudo guardarse protegida, así que no se guardó; la pantalla la usa hasta que termine el programa.</translation>
    </message>
    <message>
        <source>The talent board could not start: %1</source>
        <translation>La pantalla del presentador no pudo iniciarse: %1</translation>
    </message>
    <message>
        <source>Open the board in a browser at: %1</source>
        <translation>Abra la pantalla en un navegador en: %1</translation>
    </message>
</context>
<context>
    <name>Top</name>
    <message>
        <source>NEXT</source>
        <extracomment>Surface header button: a round face about 38 px wide in Arial 10 bold; two lines fit</extracomment>
        <translation>SIGUE</translation>
    </message>
    <message>
        <source>NEXT: put the priority caller on air</source>
        <translation>SIGUE: sacar al aire al oyente prioritario</translation>
    </message>
    <message>
        <source>BUSY</source>
        <translation>OCUP.</translation>
    </message>
    <message>
        <source>BUSY: busy out the idle lines, so new callers hear busy</source>
        <translation>OCUP.: marcar como ocupadas las líneas libres, para que los oyentes nuevos oigan ocupado</translation>
    </message>
    <message>
        <source>PRIO</source>
        <extracomment>Surface header button: a round face about 33 px wide in Arial 10 bold</extracomment>
        <translation>PRIO</translation>
    </message>
    <message>
        <source>PRIO: make the selected line the priority caller, the one NEXT puts on air</source>
        <translation>PRIO: hacer prioritario al oyente de la línea seleccionada, el que SIGUE saca al aire</translation>
    </message>
    <message>
        <source>AA</source>
        <extracomment>Surface header lamp: a round face about 25 px wide in Arial 8 bold</extracomment>
        <translation>AA</translation>
    </message>
    <message>
        <source>AA: auto attendant off</source>
        <translation>AA: atención automática desactivada</translation>
    </message>
    <message>
        <source>Surfaces</source>
        <extracomment>Unit window menu: which of the unit&apos;s surfaces (studio or screener desks) this window stands for</extracomment>
        <translation>Puestos</translation>
    </message>
    <message>
        <source>NONE: Studio</source>
        <extracomment>Surfaces menu entry: no surface of the unit, acting as a studio desk</extracomment>
        <translation>NINGUNO: Estudio</translation>
    </message>
    <message>
        <source>NONE: Screener</source>
        <extracomment>Surfaces menu entry: no surface of the unit, acting as a screener desk</extracomment>
        <translation>NINGUNO: Filtro</translation>
    </message>
    <message>
        <source>AA: auto attendant on; press to turn it off</source>
        <translation>AA: atención automática activada; pulsa para desactivarla</translation>
    </message>
    <message>
        <source>AA: auto attendant off; press to turn it on</source>
        <translation>AA: atención automática desactivada; pulsa para activarla</translation>
    </message>
    <message>
        <source>UN-
BUSY</source>
        <extracomment>Surface header button while the lines are busied out: 38 px wide, Arial 10 bold</extracomment>
        <translation>LIBRE</translation>
    </message>
    <message>
        <source>UN-BUSY: the idle lines are busied out; press to take calls again</source>
        <translation>LIBRE: las líneas libres están marcadas como ocupadas; pulsa para volver a recibir llamadas</translation>
    </message>
    <message>
        <source>%1: Unknown</source>
        <comment>Surfaces menu entry: a desk of this number</comment>
        <translation>%1: Desconocido</translation>
    </message>
    <message>
        <source>%1: Studio</source>
        <comment>Surfaces menu entry: a desk of this number</comment>
        <translation>%1: Estudio</translation>
    </message>
    <message>
        <source>%1: Screener</source>
        <comment>Surfaces menu entry: a desk of this number</comment>
        <translation>%1: Filtro</translation>
    </message>
    <message>
        <source>%1: Offline</source>
        <comment>Surfaces menu entry: a desk of this number</comment>
        <translation>%1: Desconectado</translation>
    </message>
</context>
<context>
    <name>TopPanel</name>
    <message>
        <source>Version</source>
        <extracomment>Over the version number in the surface&apos;s header, about 100 px free, Arial 10</extracomment>
        <translation>Versión</translation>
    </message>
</context>
<context>
    <name>UnitAccessibility</name>
    <message>
        <source>blue</source>
        <translation>azul</translation>
    </message>
    <message>
        <source>red</source>
        <translation>rojo</translation>
    </message>
    <message>
        <source>green</source>
        <translation>verde</translation>
    </message>
    <message>
        <source>yellow</source>
        <translation>amarillo</translation>
    </message>
    <message>
        <source>off</source>
        <translation>apagado</translation>
    </message>
    <message>
        <source>blinking slowly</source>
        <translation>parpadeo lento</translation>
    </message>
    <message>
        <source>blinking fast</source>
        <translation>parpadeo rápido</translation>
    </message>
    <message>
        <source>lamp %1 %2</source>
        <translation>piloto %1 %2</translation>
    </message>
    <message>
        <source>lamp %1 %2 and %3</source>
        <translation>piloto %1 %2 y %3</translation>
    </message>
    <message>
        <source>lamp off</source>
        <translation>piloto apagado</translation>
    </message>
    <message>
        <source>lamp steady %1</source>
        <translation>piloto fijo %1</translation>
    </message>
    <message>
        <source>Surfaces</source>
        <translation>Puestos</translation>
    </message>
    <message>
        <source>Line %1</source>
        <translation>Línea %1</translation>
    </message>
    <message>
        <source>male</source>
        <translation>hombre</translation>
    </message>
    <message>
        <source>female</source>
        <translation>mujer</translation>
    </message>
    <message>
        <source>mood %1</source>
        <translation>ánimo %1</translation>
    </message>
    <message>
        <source>utility line</source>
        <translation>línea de servicio</translation>
    </message>
    <message>
        <source>less than a minute</source>
        <translation>menos de un minuto</translation>
    </message>
    <message>
        <source>Answer line %1</source>
        <translation>Atender línea %1</translation>
    </message>
    <message>
        <source>Hold line %1</source>
        <translation>Poner en espera línea %1</translation>
    </message>
    <message>
        <source>Air line %1</source>
        <translation>Sacar al aire línea %1</translation>
    </message>
    <message>
        <source>Drop line %1</source>
        <translation>Colgar línea %1</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Sigue</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>Ocupado</translation>
    </message>
    <message>
        <source>Un-busy</source>
        <translation>Quitar ocupado</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Prioridad</translation>
    </message>
    <message>
        <source>AA, auto attendant</source>
        <translation>AA, atención automática</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>a duration: the hours, then the minutes</comment>
        <translation>%1 y %2</translation>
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
            <numerusform>%n minuto</numerusform>
            <numerusform>%n minutos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hours</source>
        <extracomment>How long a call has lasted, read by screen readers</extracomment>
        <translation>
            <numerusform>%n hora</numerusform>
            <numerusform>%n horas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>in %n seconds</source>
        <extracomment>How long until the unit window tries to connect again, read by screen readers after &quot;Next connection attempt&quot;</extracomment>
        <translation>
            <numerusform>en %n segundo</numerusform>
            <numerusform>en %n segundos</numerusform>
        </translation>
    </message>
    <message>
        <source>surface %1</source>
        <comment>the surface a unit window stands for, read by screen readers, e.g. &quot;surface 2: Screener&quot;</comment>
        <translation>puesto %1</translation>
    </message>
    <message>
        <source>unit %1</source>
        <comment>which unit, read by screen readers, e.g. &quot;unit 10 dot 0 dot 0 dot 5 port 8080&quot;</comment>
        <translation>equipo %1</translation>
    </message>
    <message>
        <source>dot</source>
        <translation>punto</translation>
    </message>
    <message>
        <source>colon</source>
        <translation>dos puntos</translation>
    </message>
    <message>
        <source>%1 port %2</source>
        <comment>a unit&apos;s address read by screen readers: the host in words, then the port</comment>
        <translation>%1 puerto %2</translation>
    </message>
    <message>
        <source>Connection: %1</source>
        <comment>connection state read by screen readers</comment>
        <translation>Conexión: %1</translation>
    </message>
</context>
<context>
    <name>UnitStateModel</name>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
</context>
<context>
    <name>UnitTableModel</name>
    <message>
        <source>Address : Port</source>
        <translation>Dirección : Puerto</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
</context>
<context>
    <name>ZAVIGui</name>
    <message>
        <source>Retry now</source>
        <translation>Reintentar ahora</translation>
    </message>
    <message>
        <source>Next connection attempt</source>
        <translation>Próximo intento de conexión</translation>
    </message>
    <message>
        <source>Tries to connect to the unit now</source>
        <translation>Intenta conectar con el equipo ahora</translation>
    </message>
    <message>
        <source>No password was entered. Press Try again to log in.</source>
        <translation>Sin contraseña. Pulsa Reintentar para iniciar sesión.</translation>
    </message>
    <message>
        <source>Orvane ZAVI Zaverid</source>
        <translation>Orvane ZAVI Zaverid</translation>
    </message>
    <message>
        <source>Disconnected.</source>
        <translation>Desconectado.</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando…</translation>
    </message>
    <message>
        <source>Logging in...</source>
        <translation>Iniciando sesión…</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Contraseña incorrecta.</translation>
    </message>
    <message>
        <source>Password required.</source>
        <translation>Se necesita contraseña.</translation>
    </message>
    <message>
        <source>Logged in.</source>
        <translation>Sesión iniciada.</translation>
    </message>
    <message>
        <source>Ready.</source>
        <translation>Listo.</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Error: %1</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 en %2</translation>
    </message>
    <message>
        <source>%1, surface %2</source>
        <translation>%1, puesto %2</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Conectando</translation>
    </message>
    <message>
        <source>Logging in</source>
        <translation>Iniciando sesión</translation>
    </message>
    <message>
        <source>No password entered</source>
        <translation>Sin contraseña</translation>
    </message>
    <message>
        <source>Password refused</source>
        <translation>Contraseña rechazada</translation>
    </message>
    <message>
        <source>Password required</source>
        <translation>Se necesita contraseña</translation>
    </message>
    <message>
        <source>Logged in</source>
        <translation>Sesión iniciada</translation>
    </message>
    <message>
        <source>No data for %1 s</source>
        <translation>Sin datos desde hace %1 s</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>Activo</translation>
    </message>
    <message>
        <source>Disconnected, retrying in %1 s</source>
        <translation>Desconectado, reintento en %1 s</translation>
    </message>
    <message>
        <source>Talent board...</source>
        <extracomment>Context menu entry of a unit window; opens the talent board&apos;s settings.</extracomment>
        <translation>Pantalla del presentador...</translation>
    </message>
</context>
</TS>
