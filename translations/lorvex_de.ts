<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CaptionFontDialog</name>
    <message>
        <source>Colour...</source>
        <translation>Farbe...</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
</context>
<context>
    <name>CertificateQuestion</name>
    <message>
        <source>Trust this certificate for %1?</source>
        <translation>Diesem Zertifikat für %1 vertrauen?</translation>
    </message>
    <message>
        <source>%1
%2

Subject: %3
Valid from %4 to %5 (UTC)
SHA-256: %6</source>
        <translation>%1
%2

Inhaber: %3
Gültig von %4 bis %5 (UTC)
SHA-256: %6</translation>
    </message>
</context>
<context>
    <name>ChatAnnouncement</name>
    <message>
        <source> NOT FOUND! Option disabled. </source>
        <translation> NICHT GEFUNDEN! Option abgeschaltet. </translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Shows the camera, publishes a captioned picture every few seconds and watches for motion.</source>
        <translation>Zeigt die Kamera, veröffentlicht alle paar Sekunden ein beschriftetes Bild und achtet auf Bewegung.</translation>
    </message>
    <message>
        <source>Use the settings file &lt;file&gt; instead of the usual one.</source>
        <translation>Die Einstellungsdatei &lt;datei&gt; statt der üblichen verwenden.</translation>
    </message>
    <message>
        <source>file</source>
        <translation>datei</translation>
    </message>
    <message>
        <source>Unexpected argument '%1'.</source>
        <translation>Unerwartetes Argument „%1“.</translation>
    </message>
    <message>
        <source>The settings file's name is empty.</source>
        <translation>Der Name der Einstellungsdatei ist leer.</translation>
    </message>
    <message>
        <source>Try 'lorvex --help' for more information.</source>
        <translation>Mehr erfahren Sie mit „lorvex --help“.</translation>
    </message>
</context>
<context>
    <name>ErrorReportBoxes</name>
    <message>
        <source>This happened %1 times since this message appeared.</source>
        <translation>Das ist seit dieser Meldung %1-mal geschehen.</translation>
    </message>
</context>
<context>
    <name>GstCapture</name>
    <message>
        <source>No picture from %1: %2</source>
        <translation>Kein Bild von %1: %2</translation>
    </message>
    <message>
        <source>the camera cannot be opened</source>
        <translation>die Kamera lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>the stream ended</source>
        <translation>der Datenstrom ist zu Ende</translation>
    </message>
    <message>
        <source>the camera refused to start</source>
        <translation>die Kamera ließ sich nicht starten</translation>
    </message>
    <message>
        <source>the camera sends no frames</source>
        <translation>die Kamera liefert keine Bilder</translation>
    </message>
    <message>
        <source>authentication refused</source>
        <translation>Anmeldung abgelehnt</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>nicht gefunden</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>keine Antwort</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>nicht verbunden</translation>
    </message>
    <message>
        <source>certificate not trusted</source>
        <translation>Zertifikat nicht vertrauenswürdig</translation>
    </message>
</context>
<context>
    <name>HostKeyQuestion</name>
    <message>
        <source>Trust this host key for %1?</source>
        <translation>Diesem Host-Schlüssel für %1 vertrauen?</translation>
    </message>
    <message>
        <source>The host key of %1 has changed since you trusted it.</source>
        <translation>Der Host-Schlüssel von %1 hat sich geändert, seit Sie ihm vertraut haben.</translation>
    </message>
    <message>
        <source>Lorvex has not met %1 before: its host key is how it proves who it is.</source>
        <translation>Lorvex kennt %1 noch nicht: Mit seinem Host-Schlüssel weist der Server aus, wer er ist.</translation>
    </message>
    <message>
        <source>%1
Trust it only if the fingerprint below is the one the server's owner gives you.

Key type: %2
Fingerprint: %3</source>
        <translation>%1
Vertrauen Sie ihm nur, wenn der Fingerabdruck unten der ist, den Ihnen der Betreiber des Servers nennt.

Schlüsseltyp: %2
Fingerabdruck: %3</translation>
    </message>
</context>
<context>
    <name>IgnoreAreasDialog</name>
    <message>
        <source>Ignore areas</source>
        <translation>Ignorierte Bereiche</translation>
    </message>
    <message>
        <source>Drag a rectangle where motion does not count; right-click one to remove it.</source>
        <translation>Ziehen Sie ein Rechteck, wo Bewegung nicht zählt; ein Rechtsklick darauf entfernt es.</translation>
    </message>
</context>
<context>
    <name>LastStoreLine</name>
    <message>
        <source>Last picture stored %1</source>
        <translation>Letztes Bild gespeichert %1</translation>
    </message>
    <message>
        <source>Storing failed since %1: %2</source>
        <translation>Speichern scheitert seit %1: %2</translation>
    </message>
</context>
<context>
    <name>MailNotifier</name>
    <message>
        <source>Last mail %1, %2 to %3</source>
        <translation>Letzte Mail %1, %2 an %3</translation>
    </message>
    <message>
        <source>picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>recipient</source>
        <translation>Empfänger</translation>
    </message>
    <message>
        <source>recipients</source>
        <translation>Empfänger</translation>
    </message>
    <message>
        <source>; "Test" in the SMTP settings can trust it</source>
        <translation>; „Test“ in den SMTP-Einstellungen kann ihm vertrauen</translation>
    </message>
    <message>
        <source>Last mail failed %1: %2</source>
        <translation>Letzte Mail gescheitert %1: %2</translation>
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
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Extra</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Local grab</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>About?</source>
        <translation>Über?</translation>
    </message>
    <message>
        <source> General </source>
        <translation> Allgemein </translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <source>Currently Offline.</source>
        <translation>Zurzeit offline.</translation>
    </message>
    <message>
        <source>Update every  :</source>
        <translation>Senden alle :</translation>
    </message>
    <message>
        <source>Secs.</source>
        <translation>Sek.</translation>
    </message>
    <message>
        <source> FTP Account </source>
        <translation> FTP-Konto </translation>
    </message>
    <message>
        <source>Passive mode</source>
        <translation>Passiver Modus</translation>
    </message>
    <message>
        <source>TLS when offered</source>
        <translation>TLS wenn angeboten</translation>
    </message>
    <message>
        <source>TLS required</source>
        <translation>TLS erforderlich</translation>
    </message>
    <message>
        <source>No TLS</source>
        <translation>Kein TLS</translation>
    </message>
    <message>
        <source>Host :</source>
        <translation>Server :</translation>
    </message>
    <message>
        <source>Username :</source>
        <translation>Benutzer :</translation>
    </message>
    <message>
        <source>Password :</source>
        <translation>Passwort :</translation>
    </message>
    <message>
        <source>Path :</source>
        <translation>Pfad :</translation>
    </message>
    <message>
        <source>Filename :</source>
        <translation>Dateiname :</translation>
    </message>
    <message>
        <source> Jpeg Qual. </source>
        <translation> JPEG-Qual. </translation>
    </message>
    <message>
        <source>Gaussian Blur :</source>
        <translation>Weichzeichnen :</translation>
    </message>
    <message>
        <source>Compression :</source>
        <translation>Kompression :</translation>
    </message>
    <message>
        <source> Add. Text </source>
        <translation> Zusatztext </translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation>Datum/Zeit</translation>
    </message>
    <message>
        <source>Text :</source>
        <translation>Text :</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Oben</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Unten</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Pos :</source>
        <translation>Pos. :</translation>
    </message>
    <message>
        <source>Perform :</source>
        <translation>Ausführen :</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>: Status (OnLine/OffLine)</source>
        <translation>: Zustand (OnLine/OffLine)</translation>
    </message>
    <message>
        <source>: Date/Time the cam was put online</source>
        <translation>: Datum/Zeit, seit die Kamera online ist</translation>
    </message>
    <message>
        <source>: Times the cam was updated</source>
        <translation>: Wie oft die Kamera gesendet hat</translation>
    </message>
    <message>
        <source>: Total kb uploaded since online</source>
        <translation>: Gesendete kB seit Online</translation>
    </message>
    <message>
        <source>: Refresh rate (in secs.)</source>
        <translation>: Sendeabstand (in Sek.)</translation>
    </message>
    <message>
        <source> Surveillance </source>
        <translation> Überwachung </translation>
    </message>
    <message>
        <source>(Check every seconds)</source>
        <translation>(Prüfung jede Sekunde)</translation>
    </message>
    <message>
        <source>Play sound :</source>
        <translation>Ton abspielen :</translation>
    </message>
    <message>
        <source>Save to local folder :</source>
        <translation>In Ordner speichern :</translation>
    </message>
    <message>
        <source>Email notification :</source>
        <translation>Mail-Benachrichtigung :</translation>
    </message>
    <message>
        <source>CFG</source>
        <translation>Konf.</translation>
    </message>
    <message>
        <source>Mailto :</source>
        <translation>Mail an :</translation>
    </message>
    <message>
        <source>none: the password, then the SSH agent</source>
        <translation>keine: Passwort, dann SSH-Agent</translation>
    </message>
    <message>
        <source>Region :</source>
        <translation>Region :</translation>
    </message>
    <message>
        <source>Key file :</source>
        <translation>Schlüsseldatei :</translation>
    </message>
    <message>
        <source>Protocol :</source>
        <translation>Protokoll :</translation>
    </message>
    <message>
        <source>Password / key passphrase :</source>
        <translation>Passwort / Passphrase :</translation>
    </message>
    <message>
        <source>Folder :</source>
        <translation>Ordner :</translation>
    </message>
    <message>
        <source>Endpoint URL :</source>
        <translation>Endpunkt-URL :</translation>
    </message>
    <message>
        <source>Access key id :</source>
        <translation>Zugriffsschlüssel-ID :</translation>
    </message>
    <message>
        <source>Secret key :</source>
        <translation>Geheimer Schlüssel :</translation>
    </message>
    <message>
        <source>Bucket/prefix :</source>
        <translation>Bucket/Präfix :</translation>
    </message>
    <message>
        <source>Object name :</source>
        <translation>Objektname :</translation>
    </message>
    <message>
        <source>Server URL :</source>
        <translation>Server-URL :</translation>
    </message>
    <message>
        <source>Camera picture</source>
        <translation>Kamerabild</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>Update every (seconds)</source>
        <translation>Senden alle (Sekunden)</translation>
    </message>
    <message>
        <source>Update period arrows</source>
        <translation>Pfeile für den Sendeabstand</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Last picture</source>
        <translation>Letztes Bild</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Port arrows</source>
        <translation>Port-Pfeile</translation>
    </message>
    <message>
        <source>FTP security</source>
        <translation>FTP-Sicherheit</translation>
    </message>
    <message>
        <source>Caption text</source>
        <translation>Beschriftungstext</translation>
    </message>
    <message>
        <source>Vertical caption position</source>
        <translation>Senkrechte Position der Beschriftung</translation>
    </message>
    <message>
        <source>Horizontal caption position</source>
        <translation>Waagrechte Position der Beschriftung</translation>
    </message>
    <message>
        <source>Publishing enabled</source>
        <translation>Veröffentlichen aktiv</translation>
    </message>
    <message>
        <source>Surveillance enabled</source>
        <translation>Überwachung aktiv</translation>
    </message>
    <message>
        <source>Perform</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Sound file</source>
        <translation>Tondatei</translation>
    </message>
    <message>
        <source>Choose the sound file</source>
        <translation>Tondatei wählen</translation>
    </message>
    <message>
        <source>Local folder</source>
        <translation>Lokaler Ordner</translation>
    </message>
    <message>
        <source>Choose the local folder</source>
        <translation>Lokalen Ordner wählen</translation>
    </message>
    <message>
        <source>Last mail</source>
        <translation>Letzte Mail</translation>
    </message>
    <message>
        <source>Whole picture (over 30 % changed)</source>
        <translation>Ganzes Bild (über 30 % verändert)</translation>
    </message>
    <message>
        <source>People and objects</source>
        <translation>Personen und Gegenstände</translation>
    </message>
    <message>
        <source>The smallest moving area that counts, in % of the picture</source>
        <translation>Die kleinste bewegte Fläche, die zählt, in % des Bildes</translation>
    </message>
    <message>
        <source>Ignore areas...</source>
        <translation>Bereiche ignorieren...</translation>
    </message>
    <message>
        <source>Smallest area :</source>
        <translation>Kleinste Fläche :</translation>
    </message>
    <message>
        <source>Detect :</source>
        <translation>Erkennen :</translation>
    </message>
</context>
<context>
    <name>NetworkCameraDialog</name>
    <message>
        <source>Network camera</source>
        <translation>Netzwerkkamera</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Testen</translation>
    </message>
    <message>
        <source>Testing...</source>
        <translation>Wird getestet...</translation>
    </message>
    <message>
        <source>No picture: %1</source>
        <translation>Kein Bild: %1</translation>
    </message>
    <message>
        <source>%1x%2 at %3 frames per second</source>
        <translation>%1x%2 mit %3 Bildern pro Sekunde</translation>
    </message>
    <message>
        <source>%1x%2 at less than one frame per second</source>
        <translation>%1x%2 mit weniger als einem Bild pro Sekunde</translation>
    </message>
</context>
<context>
    <name>SmtpCheck</name>
    <message>
        <source>without encryption</source>
        <translation>ohne Verschlüsselung</translation>
    </message>
    <message>
        <source>over %1 (%2)</source>
        <translation>über %1 (%2)</translation>
    </message>
    <message>
        <source>
Trusted before: </source>
        <translation>
Bisher vertraut: </translation>
    </message>
    <message>
        <source>Logged in to %1 %2</source>
        <translation>Bei %1 angemeldet %2</translation>
    </message>
    <message>
        <source>Connected to %1 %2; the server asks for no login</source>
        <translation>Mit %1 verbunden %2; der Server verlangt keine Anmeldung</translation>
    </message>
    <message>
        <source>The certificate of %1 has changed: trust the new one?</source>
        <translation>Das Zertifikat von %1 hat sich geändert: dem neuen vertrauen?</translation>
    </message>
    <message>
        <source>The certificate of %1 is not trusted: trust it?</source>
        <translation>Dem Zertifikat von %1 wird nicht vertraut: ihm vertrauen?</translation>
    </message>
    <message>
        <source>%1
%2

Subject: %3
Valid from %4 to %5 (UTC)
SHA-256: %6</source>
        <translation>%1
%2

Inhaber: %3
Gültig von %4 bis %5 (UTC)
SHA-256: %6</translation>
    </message>
</context>
<context>
    <name>StatusTexts</name>
    <message>
        <source>, Updated %1 times - Total uploaded : %2 kb</source>
        <translation>, %1-mal gesendet - Insgesamt gesendet : %2 kB</translation>
    </message>
    <message>
        <source>No internet connection avaible. Retry: %1 in 2secs.</source>
        <translation>Keine Internetverbindung. Versuch %1 in 2 Sek.</translation>
    </message>
    <message>
        <source>Connection to %1 has failed.</source>
        <translation>Die Verbindung zu %1 ist gescheitert.</translation>
    </message>
    <message>
        <source>Currently Offline</source>
        <translation>Zurzeit offline</translation>
    </message>
    <message>
        <source>Currently Offline.</source>
        <translation>Zurzeit offline.</translation>
    </message>
    <message>
        <source>Currently Offline, No internet connection avaible.</source>
        <translation>Zurzeit offline, keine Internetverbindung.</translation>
    </message>
    <message>
        <source>Online since </source>
        <translation>Online seit </translation>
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
        <translation>Erstellt mit GCC 12 und Qt 6.4.
Gaußscher Weichzeichner von Mara Lindqvist.
Aufnahme: GStreamer 1.22 vom GStreamer-Team.
Menü: Qt 6.4 von The Qt Company.

Dank: Jonas Weber (Tests), Ines Duarte (Kameras).</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Destination Folder</source>
        <translation>Zielordner</translation>
    </message>
    <message>
        <source>Windows Waveform (WAV) (*.wav)</source>
        <translation>Windows-Wave-Klang (WAV) (*.wav)</translation>
    </message>
    <message>
        <source>Add network camera...</source>
        <translation>Netzwerkkamera hinzufügen...</translation>
    </message>
</context>
<context>
    <name>TSmtpForm</name>
    <message>
        <source>SMTP Configuration</source>
        <translation>SMTP-Einstellungen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>STARTTLS when offered</source>
        <translation>STARTTLS möglichst</translation>
    </message>
    <message>
        <source>STARTTLS required</source>
        <translation>STARTTLS erforderlich</translation>
    </message>
    <message>
        <source>TLS from the start</source>
        <translation>TLS von Anfang an</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Testen</translation>
    </message>
    <message>
        <source>Mail from :</source>
        <translation>Absender :</translation>
    </message>
    <message>
        <source>Server IP :</source>
        <translation>Server-IP :</translation>
    </message>
    <message>
        <source>Security :</source>
        <translation>Sicherheit :</translation>
    </message>
    <message>
        <source>Login :</source>
        <translation>Anmeldung :</translation>
    </message>
    <message>
        <source>Password :</source>
        <translation>Passwort :</translation>
    </message>
    <message>
        <source>Test cancelled</source>
        <translation>Test abgebrochen</translation>
    </message>
    <message>
        <source>Testing </source>
        <translation>Teste </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Port arrows</source>
        <translation>Port-Pfeile</translation>
    </message>
    <message>
        <source>Test outcome</source>
        <translation>Testergebnis</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>Enable FTP Update</source>
        <translation>FTP-Senden an</translation>
    </message>
    <message>
        <source>Grab</source>
        <translation>Bild sichern</translation>
    </message>
    <message>
        <source> msg</source>
        <translation>-Nachricht</translation>
    </message>
    <message>
        <source>Enable Surveillance</source>
        <translation>Überwachung an</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Beenden</translation>
    </message>
</context>
</TS>
