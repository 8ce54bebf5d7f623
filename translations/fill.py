#!/usr/bin/env python3
"""Fills the translations of lorvex_{de,fr,es}.ts from the table below.

Run after `cmake --build <build> --target lorvex_lupdate` has taken new texts into the .ts files:
a text of the table replaces the translation in every file; a text not in the table is listed
and keeps whatever translation the file holds (Qt Linguist can fill it instead).
"""
import pathlib
import sys
import xml.etree.ElementTree as ET

# (context, English) -> (German, French, Spanish)
TABLE = {
    ("CaptionFontDialog", "Colour..."): ("Farbe...", "Couleur...", "Color..."),
    ("CaptionFontDialog", "Font"): ("Schrift", "Police", "Fuente"),
    ("CertificateQuestion", "Trust this certificate for %1?"):
        ("Diesem Zertifikat für %1 vertrauen?", "Faire confiance à ce certificat pour %1 ?",
         "¿Confiar en este certificado para %1?"),
    ("ChatAnnouncement", " NOT FOUND! Option disabled. "):
        (" NICHT GEFUNDEN! Option abgeschaltet. ", " INTROUVABLE ! Option désactivée. ",
         " ¡NO ENCONTRADO! Opción desactivada. "),
    ("CommandLine", "Shows the camera, publishes a captioned picture every few seconds and watches for motion."):
        ("Zeigt die Kamera, veröffentlicht alle paar Sekunden ein beschriftetes Bild und achtet auf Bewegung.",
         "Affiche la caméra, publie une image légendée toutes les quelques secondes et surveille les mouvements.",
         "Muestra la cámara, publica una imagen con texto cada pocos segundos y vigila el movimiento."),
    ("CommandLine", "Use the settings file <file> instead of the usual one."):
        ("Die Einstellungsdatei <datei> statt der üblichen verwenden.",
         "Utiliser le fichier de réglages <fichier> au lieu de l'habituel.",
         "Usar el archivo de configuración <archivo> en lugar del habitual."),
    ("CommandLine", "file"): ("datei", "fichier", "archivo"),
    ("CommandLine", "Unexpected argument '%1'."):
        ("Unerwartetes Argument „%1“.", "Argument inattendu « %1 ».", "Argumento inesperado «%1»."),
    ("CommandLine", "The settings file's name is empty."):
        ("Der Name der Einstellungsdatei ist leer.", "Le nom du fichier de réglages est vide.",
         "El nombre del archivo de configuración está vacío."),
    ("CommandLine", "Try 'lorvex --help' for more information."):
        ("Mehr erfahren Sie mit „lorvex --help“.", "Essayez « lorvex --help » pour en savoir plus.",
         "Pruebe «lorvex --help» para más información."),
    ("GstCapture", "No picture from %1: %2"):
        ("Kein Bild von %1: %2", "Pas d'image de %1 : %2", "Sin imagen de %1: %2"),
    ("GstCapture", "the camera cannot be opened"):
        ("die Kamera lässt sich nicht öffnen", "la caméra ne peut pas être ouverte", "la cámara no se puede abrir"),
    ("GstCapture", "the camera sends no frames"):
        ("die Kamera liefert keine Bilder", "la caméra n'envoie aucune image", "la cámara no envía imágenes"),
    ("GstCapture", "the stream ended"):
        ("der Datenstrom ist zu Ende", "le flux s'est arrêté", "el flujo ha terminado"),
    ("GstCapture", "the camera refused to start"):
        ("die Kamera ließ sich nicht starten", "la caméra a refusé de démarrer", "la cámara se negó a arrancar"),
    ("MailNotifier", "Last mail %1, %2 to %3"):
        ("Letzte Mail %1, %2 an %3", "Dernier mail %1, %2 à %3", "Último correo %1, %2 a %3"),
    ("MailNotifier", "picture"): ("Bild", "image", "imagen"),
    ("MailNotifier", "pictures"): ("Bilder", "images", "imágenes"),
    ("MailNotifier", "recipient"): ("Empfänger", "destinataire", "destinatario"),
    ("MailNotifier", "recipients"): ("Empfänger", "destinataires", "destinatarios"),
    ("MailNotifier", "; \"Test\" in the SMTP settings can trust it"):
        ("; „Test“ in den SMTP-Einstellungen kann ihm vertrauen",
         " ; « Tester » dans les réglages SMTP permet de lui faire confiance",
         "; «Probar» en la configuración SMTP puede confiar en él"),
    ("MailNotifier", "Last mail failed %1: %2"):
        ("Letzte Mail gescheitert %1: %2", "Échec du dernier mail %1 : %2", "Falló el último correo %1: %2"),
    ("MainFormControls", "Lorvex"): ("Lorvex", "Lorvex", "Lorvex"),
    ("MainFormControls", "Options"): ("Optionen", "Options", "Opciones"),
    ("MainFormControls", "Extra"): ("Extras", "Extras", "Extras"),
    ("MainFormControls", "Local grab"): ("Sichern", "Capturer", "Capturar"),
    ("MainFormControls", "About?"): ("Über?", "À propos", "Acerca de"),
    ("MainFormControls", " General "): (" Allgemein ", " Général ", " General "),
    ("MainFormControls", "Enabled"): ("Aktiv", "Activé", "Activado"),
    ("MainFormControls", "Currently Offline."): ("Zurzeit offline.", "Hors ligne.", "Sin conexión."),
    ("MainFormControls", "Update every  :"): ("Senden alle :", "Envoi toutes les :", "Enviar cada :"),
    ("MainFormControls", "Secs."): ("Sek.", "s", "seg."),
    ("MainFormControls", " FTP Account "): (" FTP-Konto ", " Compte FTP ", " Cuenta FTP "),
    ("MainFormControls", "Passive mode"): ("Passiver Modus", "Mode passif", "Modo pasivo"),
    ("MainFormControls", "TLS when offered"): ("TLS wenn angeboten", "TLS si proposé", "TLS si se ofrece"),
    ("MainFormControls", "TLS required"): ("TLS erforderlich", "TLS exigé", "TLS obligatorio"),
    ("MainFormControls", "No TLS"): ("Kein TLS", "Sans TLS", "Sin TLS"),
    ("MainFormControls", "Host :"): ("Server :", "Hôte :", "Servidor :"),
    ("MainFormControls", "Username :"): ("Benutzer :", "Utilisateur :", "Usuario :"),
    ("MainFormControls", "Password :"): ("Passwort :", "Mot de passe :", "Contraseña :"),
    ("MainFormControls", "Path :"): ("Pfad :", "Chemin :", "Ruta :"),
    ("MainFormControls", "Filename :"): ("Dateiname :", "Nom :", "Archivo :"),
    ("MainFormControls", " Jpeg Qual. "): (" JPEG-Qual. ", " Qualité JPEG ", " Calidad JPEG "),
    ("MainFormControls", "Gaussian Blur :"): ("Weichzeichnen :", "Flou gaussien :", "Desenfoque :"),
    ("MainFormControls", "Compression :"): ("Kompression :", "Compression :", "Compresión :"),
    ("MainFormControls", " Add. Text "): (" Zusatztext ", " Texte ajouté ", " Texto añadido "),
    ("MainFormControls", "Date/Time"): ("Datum/Zeit", "Date/heure", "Fecha/hora"),
    ("MainFormControls", "Text :"): ("Text :", "Texte :", "Texto :"),
    ("MainFormControls", "Top"): ("Oben", "Haut", "Arriba"),
    ("MainFormControls", "Bottom"): ("Unten", "Bas", "Abajo"),
    ("MainFormControls", "Left"): ("Links", "Gauche", "Izquierda"),
    ("MainFormControls", "Center"): ("Mitte", "Centre", "Centro"),
    ("MainFormControls", "Right"): ("Rechts", "Droite", "Derecha"),
    ("MainFormControls", "Font"): ("Schrift", "Police", "Fuente"),
    ("MainFormControls", "Color"): ("Farbe", "Couleur", "Color"),
    ("MainFormControls", "Pos :"): ("Pos. :", "Pos. :", "Pos. :"),
    ("MainFormControls", "Perform :"): ("Ausführen :", "Exécuter :", "Ejecutar :"),
    ("MainFormControls", "Send"): ("Senden", "Envoyer", "Enviar"),
    ("MainFormControls", ": Status (OnLine/OffLine)"):
        (": Zustand (OnLine/OffLine)", ": État (OnLine/OffLine)", ": Estado (OnLine/OffLine)"),
    ("MainFormControls", ": Date/Time the cam was put online"):
        (": Datum/Zeit, seit die Kamera online ist", ": Date/heure de mise en ligne de la caméra",
         ": Fecha/hora en que la cámara se conectó"),
    ("MainFormControls", ": Times the cam was updated"):
        (": Wie oft die Kamera gesendet hat", ": Nombre d'envois de la caméra", ": Veces que la cámara se actualizó"),
    ("MainFormControls", ": Total kb uploaded since online"):
        (": Gesendete kB seit Online", ": Total de ko envoyés depuis la mise en ligne",
         ": Total de kB enviados desde la conexión"),
    ("MainFormControls", ": Refresh rate (in secs.)"):
        (": Sendeabstand (in Sek.)", ": Fréquence d'envoi (en s)", ": Frecuencia de envío (en seg.)"),
    ("MainFormControls", " Surveillance "): (" Überwachung ", " Surveillance ", " Vigilancia "),
    ("MainFormControls", "(Check every seconds)"):
        ("(Prüfung jede Sekunde)", "(vérifie chaque seconde)", "(revisa cada segundo)"),
    ("MainFormControls", "Play sound :"): ("Ton abspielen :", "Jouer un son :", "Reproducir sonido :"),
    ("MainFormControls", "Save to local folder :"):
        ("In Ordner speichern :", "Enregistrer dans :", "Guardar en carpeta :"),
    ("MainFormControls", "Email notification :"):
        ("Mail-Benachrichtigung :", "Notification par mail :", "Aviso por correo :"),
    ("MainFormControls", "CFG"): ("Konf.", "Config.", "Config."),
    ("MainFormControls", "Mailto :"): ("Mail an :", "Mail à :", "Correo a :"),
    ("StatusTexts", ", Updated %1 times - Total uploaded : %2 kb"):
        (", %1-mal gesendet - Insgesamt gesendet : %2 kB", ", %1 envois - Total envoyé : %2 ko",
         ", Enviado %1 veces - Total enviado : %2 kB"),
    ("StatusTexts", "No internet connection avaible. Retry: %1 in 2secs."):
        ("Keine Internetverbindung. Versuch %1 in 2 Sek.", "Pas de connexion Internet. Essai %1 dans 2 s.",
         "Sin conexión a Internet. Reintento %1 en 2 seg."),
    ("StatusTexts", "Connection to %1 has failed."):
        ("Die Verbindung zu %1 ist gescheitert.", "La connexion à %1 a échoué.", "Falló la conexión con %1."),
    ("StatusTexts", "Currently Offline"): ("Zurzeit offline", "Hors ligne", "Sin conexión"),
    ("StatusTexts", "Currently Offline."): ("Zurzeit offline.", "Hors ligne.", "Sin conexión."),
    ("StatusTexts", "Currently Offline, No internet connection avaible."):
        ("Zurzeit offline, keine Internetverbindung.", "Hors ligne, pas de connexion Internet.",
         "Sin conexión, no hay conexión a Internet."),
    ("StatusTexts", "Online since "): ("Online seit ", "En ligne depuis ", "En línea desde "),
    ("TAboutForm", "Built with GCC 12 and Qt 6.4.\nGaussian blur by Mara Lindqvist.\nCapture: GStreamer 1.22 by the GStreamer team.\nTray menu: Qt 6.4 by The Qt Company.\n\nThanks: Jonas Weber (testing), Ines Duarte (cameras)."):
        ("Erstellt mit GCC 12 und Qt 6.4.\nGaußscher Weichzeichner von Mara Lindqvist.\nAufnahme: GStreamer 1.22 vom GStreamer-Team.\nMenü: Qt 6.4 von The Qt Company.\n\nDank: Jonas Weber (Tests), Ines Duarte (Kameras).",
         "Fait avec GCC 12 et Qt 6.4.\nFlou gaussien de Mara Lindqvist.\nCapture : GStreamer 1.22, équipe GStreamer.\nMenu : Qt 6.4 de The Qt Company.\n\nMerci : Jonas Weber (tests), Ines Duarte (caméras).",
         "Hecho con GCC 12 y Qt 6.4.\nDesenfoque gaussiano de Mara Lindqvist.\nCaptura: GStreamer 1.22, equipo GStreamer.\nMenú: Qt 6.4 de The Qt Company.\n\nGracias: Jonas Weber (pruebas), Ines Duarte (cámaras)."),
    ("TAboutForm", "Ok"): ("OK", "OK", "Aceptar"),
    ("TMainForm", "Destination Folder"): ("Zielordner", "Dossier de destination", "Carpeta de destino"),
    ("TMainForm", "Windows Waveform (WAV) (*.wav)"):
        ("Windows-Wave-Klang (WAV) (*.wav)", "Son Windows Waveform (WAV) (*.wav)",
         "Sonido Windows Waveform (WAV) (*.wav)"),
    ("TSmtpForm", "SMTP Configuration"): ("SMTP-Einstellungen", "Réglages SMTP", "Configuración SMTP"),
    ("TSmtpForm", "Ok"): ("OK", "OK", "Aceptar"),
    ("TSmtpForm", "STARTTLS when offered"): ("STARTTLS möglichst", "STARTTLS si proposé", "STARTTLS si se ofrece"),
    ("TSmtpForm", "STARTTLS required"): ("STARTTLS erforderlich", "STARTTLS exigé", "STARTTLS obligatorio"),
    ("TSmtpForm", "TLS from the start"): ("TLS von Anfang an", "TLS dès le début", "TLS desde el inicio"),
    ("TSmtpForm", "None"): ("Keine", "Aucune", "Ninguna"),
    ("TSmtpForm", "Test"): ("Testen", "Tester", "Probar"),
    ("TSmtpForm", "Mail from :"): ("Absender :", "Expéditeur :", "Remitente :"),
    ("TSmtpForm", "Server IP :"): ("Server-IP :", "IP serveur :", "IP servidor :"),
    ("TSmtpForm", "Security :"): ("Sicherheit :", "Sécurité :", "Seguridad :"),
    ("TSmtpForm", "Login :"): ("Anmeldung :", "Identifiant :", "Usuario :"),
    ("TSmtpForm", "Password :"): ("Passwort :", "Mot de passe:", "Contraseña :"),
    ("TSmtpForm", "Test cancelled"): ("Test abgebrochen", "Test annulé", "Prueba cancelada"),
    ("TSmtpForm", "Testing "): ("Teste ", "Test de ", "Probando "),
    ("TSmtpForm", "Cancel"): ("Abbrechen", "Annuler", "Cancelar"),
    ("SmtpCheck", "without encryption"): ("ohne Verschlüsselung", "sans chiffrement", "sin cifrado"),
    ("SmtpCheck", "over %1 (%2)"): ("über %1 (%2)", "via %1 (%2)", "mediante %1 (%2)"),
    ("SmtpCheck", "\nTrusted before: "): ("\nBisher vertraut: ", "\nConfiance jusqu'ici : ", "\nConfiable antes: "),
    ("SmtpCheck", "Logged in to %1 %2"): ("Bei %1 angemeldet %2", "Connecté et identifié sur %1 %2",
                                          "Sesión iniciada en %1 %2"),
    ("SmtpCheck", "Connected to %1 %2; the server asks for no login"):
        ("Mit %1 verbunden %2; der Server verlangt keine Anmeldung",
         "Connecté à %1 %2 ; le serveur ne demande pas d'identification",
         "Conectado a %1 %2; el servidor no pide inicio de sesión"),
    ("SmtpCheck", "The certificate of %1 has changed: trust the new one?"):
        ("Das Zertifikat von %1 hat sich geändert: dem neuen vertrauen?",
         "Le certificat de %1 a changé : faire confiance au nouveau ?",
         "El certificado de %1 ha cambiado: ¿confiar en el nuevo?"),
    ("SmtpCheck", "The certificate of %1 is not trusted: trust it?"):
        ("Dem Zertifikat von %1 wird nicht vertraut: ihm vertrauen?",
         "Le certificat de %1 n'est pas de confiance : lui faire confiance ?",
         "El certificado de %1 no es de confianza: ¿confiar en él?"),
    ("TrayIcon", "Enable FTP Update"): ("FTP-Senden an", "Activer l'envoi FTP", "Activar envío FTP"),
    ("TrayIcon", "Grab"): ("Bild sichern", "Capturer", "Capturar"),
    ("TrayIcon", " msg"): ("-Nachricht", " : message", ": mensaje"),
    ("TrayIcon", "Enable Surveillance"): ("Überwachung an", "Activer la surveillance", "Activar vigilancia"),
    ("TrayIcon", "About"): ("Über", "À propos", "Acerca de"),
    ("TrayIcon", "Close"): ("Beenden", "Quitter", "Salir"),
    ("CertificateQuestion", "%1\n%2\n\nSubject: %3\nValid from %4 to %5 (UTC)\nSHA-256: %6"):
        ("%1\n%2\n\nInhaber: %3\nGültig von %4 bis %5 (UTC)\nSHA-256: %6",
         "%1\n%2\n\nSujet : %3\nValide du %4 au %5 (UTC)\nSHA-256 : %6",
         "%1\n%2\n\nSujeto: %3\nVálido desde %4 hasta %5 (UTC)\nSHA-256: %6"),
    ("SmtpCheck", "%1\n%2\n\nSubject: %3\nValid from %4 to %5 (UTC)\nSHA-256: %6"):
        ("%1\n%2\n\nInhaber: %3\nGültig von %4 bis %5 (UTC)\nSHA-256: %6",
         "%1\n%2\n\nSujet : %3\nValide du %4 au %5 (UTC)\nSHA-256 : %6",
         "%1\n%2\n\nSujeto: %3\nVálido desde %4 hasta %5 (UTC)\nSHA-256: %6"),
    ("ErrorReportBoxes", "This happened %1 times since this message appeared."):
        ("Das ist seit dieser Meldung %1-mal geschehen.",
         "Cela s'est produit %1 fois depuis l'apparition de ce message.",
         "Esto ha ocurrido %1 veces desde que apareció este mensaje."),
    ("GstCapture", "authentication refused"):
        ("Anmeldung abgelehnt", "authentification refusée", "autenticación rechazada"),
    ("GstCapture", "not found"): ("nicht gefunden", "introuvable", "no encontrada"),
    ("GstCapture", "certificate not trusted"):
        ("Zertifikat nicht vertrauenswürdig", "certificat non approuvé", "certificado no fiable"),
    ("GstCapture", "no answer"): ("keine Antwort", "pas de réponse", "sin respuesta"),
    ("GstCapture", "not connected"): ("nicht verbunden", "non connectée", "no conectada"),
    ("HostKeyQuestion", "The host key of %1 has changed since you trusted it."):
        ("Der Host-Schlüssel von %1 hat sich geändert, seit Sie ihm vertraut haben.",
         "La clé d'hôte de %1 a changé depuis que vous lui avez fait confiance.",
         "La clave de host de %1 ha cambiado desde que confió en ella."),
    ("HostKeyQuestion", "Lorvex has not met %1 before: its host key is how it proves who it is."):
        ("Lorvex kennt %1 noch nicht: Mit seinem Host-Schlüssel weist der Server aus, wer er ist.",
         "Lorvex ne connaît pas encore %1 : sa clé d'hôte est ce qui prouve son identité.",
         "Lorvex aún no conoce %1: su clave de host es lo que demuestra quién es."),
    ("HostKeyQuestion", "%1\nTrust it only if the fingerprint below is the one the server's owner gives you.\n\nKey type: %2\nFingerprint: %3"):
        ("%1\nVertrauen Sie ihm nur, wenn der Fingerabdruck unten der ist, den Ihnen der Betreiber des Servers nennt.\n\nSchlüsseltyp: %2\nFingerabdruck: %3",
         "%1\nNe lui faites confiance que si l'empreinte ci-dessous est celle que vous donne le propriétaire du serveur.\n\nType de clé : %2\nEmpreinte : %3",
         "%1\nConfíe en ella solo si la huella de abajo es la que le da el responsable del servidor.\n\nTipo de clave: %2\nHuella: %3"),
    ("HostKeyQuestion", "Trust this host key for %1?"):
        ("Diesem Host-Schlüssel für %1 vertrauen?", "Faire confiance à cette clé d'hôte pour %1 ?",
         "¿Confiar en esta clave de host para %1?"),
    ("IgnoreAreasDialog", "Ignore areas"): ("Ignorierte Bereiche", "Zones ignorées", "Zonas ignoradas"),
    ("IgnoreAreasDialog", "Drag a rectangle where motion does not count; right-click one to remove it."):
        ("Ziehen Sie ein Rechteck, wo Bewegung nicht zählt; ein Rechtsklick darauf entfernt es.",
         "Tracez un rectangle là où le mouvement ne compte pas ; un clic droit dessus le supprime.",
         "Arrastre un rectángulo donde el movimiento no cuente; un clic derecho sobre él lo quita."),
    ("LastStoreLine", "Last picture stored %1"):
        ("Letztes Bild gespeichert %1", "Dernière image enregistrée %1", "Última imagen guardada %1"),
    ("LastStoreLine", "Storing failed since %1: %2"):
        ("Speichern scheitert seit %1: %2", "Échec de l'enregistrement depuis %1 : %2",
         "Falla el guardado desde %1: %2"),
    ("MainFormControls", "none: the password, then the SSH agent"):
        ("keine: Passwort, dann SSH-Agent", "aucun : mot de passe, puis agent SSH",
         "ninguno: contraseña, luego agente SSH"),
    ("MainFormControls", "Region :"): ("Region :", "Région :", "Región :"),
    ("MainFormControls", "Key file :"): ("Schlüsseldatei :", "Fichier clé :", "Archivo clave :"),
    ("MainFormControls", "Protocol :"): ("Protokoll :", "Protocole :", "Protocolo :"),
    ("MainFormControls", "Password / key passphrase :"):
        ("Passwort / Passphrase :", "Mot de passe / phrase clé :", "Contraseña / frase clave :"),
    ("MainFormControls", "Folder :"): ("Ordner :", "Dossier :", "Carpeta :"),
    ("MainFormControls", "Endpoint URL :"): ("Endpunkt-URL :", "URL d'accès :", "URL de acceso :"),
    ("MainFormControls", "Access key id :"):
        ("Zugriffsschlüssel-ID :", "ID de clé d'accès :", "ID de clave de acceso :"),
    ("MainFormControls", "Secret key :"): ("Geheimer Schlüssel :", "Clé secrète :", "Clave secreta :"),
    ("MainFormControls", "Bucket/prefix :"): ("Bucket/Präfix :", "Bucket/préfixe :", "Bucket/prefijo :"),
    ("MainFormControls", "Object name :"): ("Objektname :", "Nom d'objet :", "Nombre del objeto :"),
    ("MainFormControls", "Server URL :"): ("Server-URL :", "URL du serveur :", "URL del servidor :"),
    ("MainFormControls", "Camera picture"): ("Kamerabild", "Image de la caméra", "Imagen de la cámara"),
    ("MainFormControls", "Camera"): ("Kamera", "Caméra", "Cámara"),
    ("MainFormControls", "Update every (seconds)"):
        ("Senden alle (Sekunden)", "Envoi toutes les (secondes)", "Enviar cada (segundos)"),
    ("MainFormControls", "Update period arrows"):
        ("Pfeile für den Sendeabstand", "Flèches de la fréquence d'envoi", "Flechas del intervalo de envío"),
    ("MainFormControls", "Status"): ("Zustand", "État", "Estado"),
    ("MainFormControls", "Last picture"): ("Letztes Bild", "Dernière image", "Última imagen"),
    ("MainFormControls", "Port"): ("Port", "Port", "Puerto"),
    ("MainFormControls", "Port arrows"): ("Port-Pfeile", "Flèches du port", "Flechas del puerto"),
    ("MainFormControls", "FTP security"): ("FTP-Sicherheit", "Sécurité FTP", "Seguridad FTP"),
    ("MainFormControls", "Caption text"): ("Beschriftungstext", "Texte de la légende", "Texto de la imagen"),
    ("MainFormControls", "Vertical caption position"):
        ("Senkrechte Position der Beschriftung", "Position verticale de la légende", "Posición vertical del texto"),
    ("MainFormControls", "Horizontal caption position"):
        ("Waagrechte Position der Beschriftung", "Position horizontale de la légende",
         "Posición horizontal del texto"),
    ("MainFormControls", "Publishing enabled"): ("Veröffentlichen aktiv", "Publication activée", "Publicación activada"),
    ("MainFormControls", "Surveillance enabled"): ("Überwachung aktiv", "Surveillance activée", "Vigilancia activada"),
    ("MainFormControls", "Perform"): ("Ausführen", "Exécuter", "Ejecutar"),
    ("MainFormControls", "Sound file"): ("Tondatei", "Fichier son", "Archivo de sonido"),
    ("MainFormControls", "Choose the sound file"):
        ("Tondatei wählen", "Choisir le fichier son", "Elegir el archivo de sonido"),
    ("MainFormControls", "Local folder"): ("Lokaler Ordner", "Dossier local", "Carpeta local"),
    ("MainFormControls", "Choose the local folder"):
        ("Lokalen Ordner wählen", "Choisir le dossier local", "Elegir la carpeta local"),
    ("MainFormControls", "Last mail"): ("Letzte Mail", "Dernier mail", "Último correo"),
    ("MainFormControls", "Whole picture (over 30 % changed)"):
        ("Ganzes Bild (über 30 % verändert)", "Image entière (plus de 30 % modifiée)",
         "Imagen entera (más del 30 % cambia)"),
    ("MainFormControls", "People and objects"): ("Personen und Gegenstände", "Personnes et objets", "Personas y objetos"),
    ("MainFormControls", "The smallest moving area that counts, in % of the picture"):
        ("Die kleinste bewegte Fläche, die zählt, in % des Bildes",
         "La plus petite zone en mouvement qui compte, en % de l'image",
         "La menor zona en movimiento que cuenta, en % de la imagen"),
    ("MainFormControls", "Ignore areas..."): ("Bereiche ignorieren...", "Ignorer des zones...", "Ignorar zonas..."),
    ("MainFormControls", "Smallest area :"): ("Kleinste Fläche :", "Plus petite zone :", "Zona mínima :"),
    ("MainFormControls", "Detect :"): ("Erkennen :", "Détecter :", "Detectar :"),
    ("NetworkCameraDialog", "Network camera"): ("Netzwerkkamera", "Caméra réseau", "Cámara de red"),
    ("NetworkCameraDialog", "Remove"): ("Entfernen", "Supprimer", "Quitar"),
    ("NetworkCameraDialog", "Name"): ("Name", "Nom", "Nombre"),
    ("NetworkCameraDialog", "URL"): ("URL", "URL", "URL"),
    ("NetworkCameraDialog", "User name"): ("Benutzername", "Nom d'utilisateur", "Usuario"),
    ("NetworkCameraDialog", "Password"): ("Passwort", "Mot de passe", "Contraseña"),
    ("NetworkCameraDialog", "Test"): ("Testen", "Tester", "Probar"),
    ("NetworkCameraDialog", "Testing..."): ("Wird getestet...", "Test en cours...", "Probando..."),
    ("NetworkCameraDialog", "No picture: %1"): ("Kein Bild: %1", "Pas d'image : %1", "Sin imagen: %1"),
    ("NetworkCameraDialog", "%1x%2 at %3 frames per second"):
        ("%1x%2 mit %3 Bildern pro Sekunde", "%1x%2 à %3 images par seconde",
         "%1x%2 a %3 imágenes por segundo"),
    ("NetworkCameraDialog", "%1x%2 at less than one frame per second"):
        ("%1x%2 mit weniger als einem Bild pro Sekunde", "%1x%2 à moins d'une image par seconde",
         "%1x%2 a menos de una imagen por segundo"),
    ("TMainForm", "Add network camera..."):
        ("Netzwerkkamera hinzufügen...", "Ajouter une caméra réseau...", "Añadir cámara de red..."),
    ("TSmtpForm", "Port"): ("Port", "Port", "Puerto"),
    ("TSmtpForm", "Port arrows"): ("Port-Pfeile", "Flèches du port", "Flechas del puerto"),
    ("TSmtpForm", "Test outcome"): ("Testergebnis", "Résultat du test", "Resultado de la prueba"),
}

LANGUAGES = {"de": 0, "fr": 1, "es": 2}


def fill(path, column):
    tree = ET.parse(path)
    missing = []
    for context in tree.getroot().iter("context"):
        name = context.find("name").text
        for message in context.iter("message"):
            source = message.find("source").text
            translation = message.find("translation")
            entry = TABLE.get((name, source))
            if entry is None:
                if not translation.text:
                    missing.append((name, source))
                continue
            translation.text = entry[column]
            translation.attrib.pop("type", None)
    tree.write(path, encoding="utf-8", xml_declaration=True)
    with open(path, "r+", encoding="utf-8") as f:
        text = f.read().replace("<?xml version='1.0' encoding='utf-8'?>", '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>', 1)
        f.seek(0)
        f.write(text + ("" if text.endswith("\n") else "\n"))
        f.truncate()
    return missing


def main():
    folder = pathlib.Path(__file__).resolve().parent
    untranslated = False
    for language, column in LANGUAGES.items():
        for name, source in fill(folder / f"lorvex_{language}.ts", column):
            untranslated = True
            print(f"lorvex_{language}.ts: no translation for {name}: {source!r}")
    return 1 if untranslated else 0


if __name__ == "__main__":
    sys.exit(main())
