<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>CaptionFontDialog</name>
    <message>
        <source>Colour...</source>
        <translation>Color...</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Fuente</translation>
    </message>
</context>
<context>
    <name>CertificateQuestion</name>
    <message>
        <source>Trust this certificate for %1?</source>
        <translation>¿Confiar en este certificado para %1?</translation>
    </message>
    <message>
        <source>%1
%2

Subject: %3
Valid from %4 to %5 (UTC)
SHA-256: %6</source>
        <translation>%1
%2

Sujeto: %3
Válido desde %4 hasta %5 (UTC)
SHA-256: %6</translation>
    </message>
</context>
<context>
    <name>ChatAnnouncement</name>
    <message>
        <source> NOT FOUND! Option disabled. </source>
        <translation> ¡NO ENCONTRADO! Opción desactivada. </translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Shows the camera, publishes a captioned picture every few seconds and watches for motion.</source>
        <translation>Muestra la cámara, publica una imagen con texto cada pocos segundos y vigila el movimiento.</translation>
    </message>
    <message>
        <source>Use the settings file &lt;file&gt; instead of the usual one.</source>
        <translation>Usar el archivo de configuración &lt;archivo&gt; en lugar del habitual.</translation>
    </message>
    <message>
        <source>file</source>
        <translation>archivo</translation>
    </message>
    <message>
        <source>Unexpected argument '%1'.</source>
        <translation>Argumento inesperado «%1».</translation>
    </message>
    <message>
        <source>The settings file's name is empty.</source>
        <translation>El nombre del archivo de configuración está vacío.</translation>
    </message>
    <message>
        <source>Try 'lorvex --help' for more information.</source>
        <translation>Pruebe «lorvex --help» para más información.</translation>
    </message>
</context>
<context>
    <name>ErrorReportBoxes</name>
    <message>
        <source>This happened %1 times since this message appeared.</source>
        <translation>Esto ha ocurrido %1 veces desde que apareció este mensaje.</translation>
    </message>
</context>
<context>
    <name>GstCapture</name>
    <message>
        <source>No picture from %1: %2</source>
        <translation>Sin imagen de %1: %2</translation>
    </message>
    <message>
        <source>the camera cannot be opened</source>
        <translation>la cámara no se puede abrir</translation>
    </message>
    <message>
        <source>the stream ended</source>
        <translation>el flujo ha terminado</translation>
    </message>
    <message>
        <source>the camera refused to start</source>
        <translation>la cámara se negó a arrancar</translation>
    </message>
    <message>
        <source>the camera sends no frames</source>
        <translation>la cámara no envía imágenes</translation>
    </message>
    <message>
        <source>authentication refused</source>
        <translation>autenticación rechazada</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>no encontrada</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>sin respuesta</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>no conectada</translation>
    </message>
    <message>
        <source>certificate not trusted</source>
        <translation>certificado no fiable</translation>
    </message>
</context>
<context>
    <name>HostKeyQuestion</name>
    <message>
        <source>Trust this host key for %1?</source>
        <translation>¿Confiar en esta clave de host para %1?</translation>
    </message>
    <message>
        <source>The host key of %1 has changed since you trusted it.</source>
        <translation>La clave de host de %1 ha cambiado desde que confió en ella.</translation>
    </message>
    <message>
        <source>Lorvex has not met %1 before: its host key is how it proves who it is.</source>
        <translation>Lorvex aún no conoce %1: su clave de host es lo que demuestra quién es.</translation>
    </message>
    <message>
        <source>%1
Trust it only if the fingerprint below is the one the server's owner gives you.

Key type: %2
Fingerprint: %3</source>
        <translation>%1
Confíe en ella solo si la huella de abajo es la que le da el responsable del servidor.

Tipo de clave: %2
Huella: %3</translation>
    </message>
</context>
<context>
    <name>IgnoreAreasDialog</name>
    <message>
        <source>Ignore areas</source>
        <translation>Zonas ignoradas</translation>
    </message>
    <message>
        <source>Drag a rectangle where motion does not count; right-click one to remove it.</source>
        <translation>Arrastre un rectángulo donde el movimiento no cuente; un clic derecho sobre él lo quita.</translation>
    </message>
</context>
<context>
    <name>LastStoreLine</name>
    <message>
        <source>Last picture stored %1</source>
        <translation>Última imagen guardada %1</translation>
    </message>
    <message>
        <source>Storing failed since %1: %2</source>
        <translation>Falla el guardado desde %1: %2</translation>
    </message>
</context>
<context>
    <name>MailNotifier</name>
    <message>
        <source>Last mail %1, %2 to %3</source>
        <translation>Último correo %1, %2 a %3</translation>
    </message>
    <message>
        <source>picture</source>
        <translation>imagen</translation>
    </message>
    <message>
        <source>pictures</source>
        <translation>imágenes</translation>
    </message>
    <message>
        <source>recipient</source>
        <translation>destinatario</translation>
    </message>
    <message>
        <source>recipients</source>
        <translation>destinatarios</translation>
    </message>
    <message>
        <source>; "Test" in the SMTP settings can trust it</source>
        <translation>; «Probar» en la configuración SMTP puede confiar en él</translation>
    </message>
    <message>
        <source>Last mail failed %1: %2</source>
        <translation>Falló el último correo %1: %2</translation>
    </message>
</context>
<context>
    <name>MainFormControls</name>
    <message>
        <source>Lorvex</source>
        <translation>Lorvex</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Extra</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Local grab</source>
        <translation>Capturar</translation>
    </message>
    <message>
        <source>About?</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source> General </source>
        <translation> General </translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Activado</translation>
    </message>
    <message>
        <source>Currently Offline.</source>
        <translation>Sin conexión.</translation>
    </message>
    <message>
        <source>Update every  :</source>
        <translation>Enviar cada :</translation>
    </message>
    <message>
        <source>Secs.</source>
        <translation>seg.</translation>
    </message>
    <message>
        <source> FTP Account </source>
        <translation> Cuenta FTP </translation>
    </message>
    <message>
        <source>Passive mode</source>
        <translation>Modo pasivo</translation>
    </message>
    <message>
        <source>TLS when offered</source>
        <translation>TLS si se ofrece</translation>
    </message>
    <message>
        <source>TLS required</source>
        <translation>TLS obligatorio</translation>
    </message>
    <message>
        <source>No TLS</source>
        <translation>Sin TLS</translation>
    </message>
    <message>
        <source>Host :</source>
        <translation>Servidor :</translation>
    </message>
    <message>
        <source>Username :</source>
        <translation>Usuario :</translation>
    </message>
    <message>
        <source>Password :</source>
        <translation>Contraseña :</translation>
    </message>
    <message>
        <source>Path :</source>
        <translation>Ruta :</translation>
    </message>
    <message>
        <source>Filename :</source>
        <translation>Archivo :</translation>
    </message>
    <message>
        <source> Jpeg Qual. </source>
        <translation> Calidad JPEG </translation>
    </message>
    <message>
        <source>Gaussian Blur :</source>
        <translation>Desenfoque :</translation>
    </message>
    <message>
        <source>Compression :</source>
        <translation>Compresión :</translation>
    </message>
    <message>
        <source> Add. Text </source>
        <translation> Texto añadido </translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation>Fecha/hora</translation>
    </message>
    <message>
        <source>Text :</source>
        <translation>Texto :</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Arriba</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Abajo</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Izquierda</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Derecha</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Fuente</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Pos :</source>
        <translation>Pos. :</translation>
    </message>
    <message>
        <source>Perform :</source>
        <translation>Ejecutar :</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>: Status (OnLine/OffLine)</source>
        <translation>: Estado (OnLine/OffLine)</translation>
    </message>
    <message>
        <source>: Date/Time the cam was put online</source>
        <translation>: Fecha/hora en que la cámara se conectó</translation>
    </message>
    <message>
        <source>: Times the cam was updated</source>
        <translation>: Veces que la cámara se actualizó</translation>
    </message>
    <message>
        <source>: Total kb uploaded since online</source>
        <translation>: Total de kB enviados desde la conexión</translation>
    </message>
    <message>
        <source>: Refresh rate (in secs.)</source>
        <translation>: Frecuencia de envío (en seg.)</translation>
    </message>
    <message>
        <source> Surveillance </source>
        <translation> Vigilancia </translation>
    </message>
    <message>
        <source>(Check every seconds)</source>
        <translation>(revisa cada segundo)</translation>
    </message>
    <message>
        <source>Play sound :</source>
        <translation>Reproducir sonido :</translation>
    </message>
    <message>
        <source>Save to local folder :</source>
        <translation>Guardar en carpeta :</translation>
    </message>
    <message>
        <source>Email notification :</source>
        <translation>Aviso por correo :</translation>
    </message>
    <message>
        <source>CFG</source>
        <translation>Config.</translation>
    </message>
    <message>
        <source>Mailto :</source>
        <translation>Correo a :</translation>
    </message>
    <message>
        <source>none: the password, then the SSH agent</source>
        <translation>ninguno: contraseña, luego agente SSH</translation>
    </message>
    <message>
        <source>Region :</source>
        <translation>Región :</translation>
    </message>
    <message>
        <source>Key file :</source>
        <translation>Archivo clave :</translation>
    </message>
    <message>
        <source>Protocol :</source>
        <translation>Protocolo :</translation>
    </message>
    <message>
        <source>Password / key passphrase :</source>
        <translation>Contraseña / frase clave :</translation>
    </message>
    <message>
        <source>Folder :</source>
        <translation>Carpeta :</translation>
    </message>
    <message>
        <source>Endpoint URL :</source>
        <translation>URL de acceso :</translation>
    </message>
    <message>
        <source>Access key id :</source>
        <translation>ID de clave de acceso :</translation>
    </message>
    <message>
        <source>Secret key :</source>
        <translation>Clave secreta :</translation>
    </message>
    <message>
        <source>Bucket/prefix :</source>
        <translation>Bucket/prefijo :</translation>
    </message>
    <message>
        <source>Object name :</source>
        <translation>Nombre del objeto :</translation>
    </message>
    <message>
        <source>Server URL :</source>
        <translation>URL del servidor :</translation>
    </message>
    <message>
        <source>Camera picture</source>
        <translation>Imagen de la cámara</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Update every (seconds)</source>
        <translation>Enviar cada (segundos)</translation>
    </message>
    <message>
        <source>Update period arrows</source>
        <translation>Flechas del intervalo de envío</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Last picture</source>
        <translation>Última imagen</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Puerto</translation>
    </message>
    <message>
        <source>Port arrows</source>
        <translation>Flechas del puerto</translation>
    </message>
    <message>
        <source>FTP security</source>
        <translation>Seguridad FTP</translation>
    </message>
    <message>
        <source>Caption text</source>
        <translation>Texto de la imagen</translation>
    </message>
    <message>
        <source>Vertical caption position</source>
        <translation>Posición vertical del texto</translation>
    </message>
    <message>
        <source>Horizontal caption position</source>
        <translation>Posición horizontal del texto</translation>
    </message>
    <message>
        <source>Publishing enabled</source>
        <translation>Publicación activada</translation>
    </message>
    <message>
        <source>Surveillance enabled</source>
        <translation>Vigilancia activada</translation>
    </message>
    <message>
        <source>Perform</source>
        <translation>Ejecutar</translation>
    </message>
    <message>
        <source>Sound file</source>
        <translation>Archivo de sonido</translation>
    </message>
    <message>
        <source>Choose the sound file</source>
        <translation>Elegir el archivo de sonido</translation>
    </message>
    <message>
        <source>Local folder</source>
        <translation>Carpeta local</translation>
    </message>
    <message>
        <source>Choose the local folder</source>
        <translation>Elegir la carpeta local</translation>
    </message>
    <message>
        <source>Last mail</source>
        <translation>Último correo</translation>
    </message>
    <message>
        <source>Whole picture (over 30 % changed)</source>
        <translation>Imagen entera (más del 30 % cambia)</translation>
    </message>
    <message>
        <source>People and objects</source>
        <translation>Personas y objetos</translation>
    </message>
    <message>
        <source>The smallest moving area that counts, in % of the picture</source>
        <translation>La menor zona en movimiento que cuenta, en % de la imagen</translation>
    </message>
    <message>
        <source>Ignore areas...</source>
        <translation>Ignorar zonas...</translation>
    </message>
    <message>
        <source>Smallest area :</source>
        <translation>Zona mínima :</translation>
    </message>
    <message>
        <source>Detect :</source>
        <translation>Detectar :</translation>
    </message>
</context>
<context>
    <name>NetworkCameraDialog</name>
    <message>
        <source>Network camera</source>
        <translation>Cámara de red</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Probar</translation>
    </message>
    <message>
        <source>Testing...</source>
        <translation>Probando...</translation>
    </message>
    <message>
        <source>No picture: %1</source>
        <translation>Sin imagen: %1</translation>
    </message>
    <message>
        <source>%1x%2 at %3 frames per second</source>
        <translation>%1x%2 a %3 imágenes por segundo</translation>
    </message>
    <message>
        <source>%1x%2 at less than one frame per second</source>
        <translation>%1x%2 a menos de una imagen por segundo</translation>
    </message>
</context>
<context>
    <name>SmtpCheck</name>
    <message>
        <source>without encryption</source>
        <translation>sin cifrado</translation>
    </message>
    <message>
        <source>over %1 (%2)</source>
        <translation>mediante %1 (%2)</translation>
    </message>
    <message>
        <source>
Trusted before: </source>
        <translation>
Confiable antes: </translation>
    </message>
    <message>
        <source>Logged in to %1 %2</source>
        <translation>Sesión iniciada en %1 %2</translation>
    </message>
    <message>
        <source>Connected to %1 %2; the server asks for no login</source>
        <translation>Conectado a %1 %2; el servidor no pide inicio de sesión</translation>
    </message>
    <message>
        <source>The certificate of %1 has changed: trust the new one?</source>
        <translation>El certificado de %1 ha cambiado: ¿confiar en el nuevo?</translation>
    </message>
    <message>
        <source>The certificate of %1 is not trusted: trust it?</source>
        <translation>El certificado de %1 no es de confianza: ¿confiar en él?</translation>
    </message>
    <message>
        <source>%1
%2

Subject: %3
Valid from %4 to %5 (UTC)
SHA-256: %6</source>
        <translation>%1
%2

Sujeto: %3
Válido desde %4 hasta %5 (UTC)
SHA-256: %6</translation>
    </message>
</context>
<context>
    <name>StatusTexts</name>
    <message>
        <source>, Updated %1 times - Total uploaded : %2 kb</source>
        <translation>, Enviado %1 veces - Total enviado : %2 kB</translation>
    </message>
    <message>
        <source>No internet connection avaible. Retry: %1 in 2secs.</source>
        <translation>Sin conexión a Internet. Reintento %1 en 2 seg.</translation>
    </message>
    <message>
        <source>Connection to %1 has failed.</source>
        <translation>Falló la conexión con %1.</translation>
    </message>
    <message>
        <source>Currently Offline</source>
        <translation>Sin conexión</translation>
    </message>
    <message>
        <source>Currently Offline.</source>
        <translation>Sin conexión.</translation>
    </message>
    <message>
        <source>Currently Offline, No internet connection avaible.</source>
        <translation>Sin conexión, no hay conexión a Internet.</translation>
    </message>
    <message>
        <source>Online since </source>
        <translation>En línea desde </translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <source>Built with GCC 12 and Qt 6.4.
Gaussian blur by Mara Lindqvist.
Capture: GStreamer 1.22 by the GStreamer team.
Tray menu: Qt 6.4 by The Qt Company.

Thanks: Jonas Weber (testing), Ines Duarte (cameras).</source>
        <translation>Hecho con GCC 12 y Qt 6.4.
Desenfoque gaussiano de Mara Lindqvist.
Captura: GStreamer 1.22, equipo GStreamer.
Menú: Qt 6.4 de The Qt Company.

Gracias: Jonas Weber (pruebas), Ines Duarte (cámaras).</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Destination Folder</source>
        <translation>Carpeta de destino</translation>
    </message>
    <message>
        <source>Windows Waveform (WAV) (*.wav)</source>
        <translation>Sonido Windows Waveform (WAV) (*.wav)</translation>
    </message>
    <message>
        <source>Add network camera...</source>
        <translation>Añadir cámara de red...</translation>
    </message>
</context>
<context>
    <name>TSmtpForm</name>
    <message>
        <source>SMTP Configuration</source>
        <translation>Configuración SMTP</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>STARTTLS when offered</source>
        <translation>STARTTLS si se ofrece</translation>
    </message>
    <message>
        <source>STARTTLS required</source>
        <translation>STARTTLS obligatorio</translation>
    </message>
    <message>
        <source>TLS from the start</source>
        <translation>TLS desde el inicio</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Probar</translation>
    </message>
    <message>
        <source>Mail from :</source>
        <translation>Remitente :</translation>
    </message>
    <message>
        <source>Server IP :</source>
        <translation>IP servidor :</translation>
    </message>
    <message>
        <source>Security :</source>
        <translation>Seguridad :</translation>
    </message>
    <message>
        <source>Login :</source>
        <translation>Usuario :</translation>
    </message>
    <message>
        <source>Password :</source>
        <translation>Contraseña :</translation>
    </message>
    <message>
        <source>Test cancelled</source>
        <translation>Prueba cancelada</translation>
    </message>
    <message>
        <source>Testing </source>
        <translation>Probando </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Puerto</translation>
    </message>
    <message>
        <source>Port arrows</source>
        <translation>Flechas del puerto</translation>
    </message>
    <message>
        <source>Test outcome</source>
        <translation>Resultado de la prueba</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>Enable FTP Update</source>
        <translation>Activar envío FTP</translation>
    </message>
    <message>
        <source>Grab</source>
        <translation>Capturar</translation>
    </message>
    <message>
        <source> msg</source>
        <translation>: mensaje</translation>
    </message>
    <message>
        <source>Enable Surveillance</source>
        <translation>Activar vigilancia</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Salir</translation>
    </message>
</context>
</TS>
