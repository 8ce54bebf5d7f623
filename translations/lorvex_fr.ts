<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>CaptionFontDialog</name>
    <message>
        <source>Colour...</source>
        <translation>Couleur...</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Police</translation>
    </message>
</context>
<context>
    <name>CertificateQuestion</name>
    <message>
        <source>Trust this certificate for %1?</source>
        <translation>Faire confiance à ce certificat pour %1 ?</translation>
    </message>
    <message>
        <source>%1
%2

Subject: %3
Valid from %4 to %5 (UTC)
SHA-256: %6</source>
        <translation>%1
%2

Sujet : %3
Valide du %4 au %5 (UTC)
SHA-256 : %6</translation>
    </message>
</context>
<context>
    <name>ChatAnnouncement</name>
    <message>
        <source> NOT FOUND! Option disabled. </source>
        <translation> INTROUVABLE ! Option désactivée. </translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Shows the camera, publishes a captioned picture every few seconds and watches for motion.</source>
        <translation>Affiche la caméra, publie une image légendée toutes les quelques secondes et surveille les mouvements.</translation>
    </message>
    <message>
        <source>Use the settings file &lt;file&gt; instead of the usual one.</source>
        <translation>Utiliser le fichier de réglages &lt;fichier&gt; au lieu de l'habituel.</translation>
    </message>
    <message>
        <source>file</source>
        <translation>fichier</translation>
    </message>
    <message>
        <source>Unexpected argument '%1'.</source>
        <translation>Argument inattendu « %1 ».</translation>
    </message>
    <message>
        <source>The settings file's name is empty.</source>
        <translation>Le nom du fichier de réglages est vide.</translation>
    </message>
    <message>
        <source>Try 'lorvex --help' for more information.</source>
        <translation>Essayez « lorvex --help » pour en savoir plus.</translation>
    </message>
</context>
<context>
    <name>ErrorReportBoxes</name>
    <message>
        <source>This happened %1 times since this message appeared.</source>
        <translation>Cela s'est produit %1 fois depuis l'apparition de ce message.</translation>
    </message>
</context>
<context>
    <name>GstCapture</name>
    <message>
        <source>No picture from %1: %2</source>
        <translation>Pas d'image de %1 : %2</translation>
    </message>
    <message>
        <source>the camera cannot be opened</source>
        <translation>la caméra ne peut pas être ouverte</translation>
    </message>
    <message>
        <source>the stream ended</source>
        <translation>le flux s'est arrêté</translation>
    </message>
    <message>
        <source>the camera refused to start</source>
        <translation>la caméra a refusé de démarrer</translation>
    </message>
    <message>
        <source>the camera sends no frames</source>
        <translation>la caméra n'envoie aucune image</translation>
    </message>
    <message>
        <source>authentication refused</source>
        <translation>authentification refusée</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>introuvable</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>pas de réponse</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>non connectée</translation>
    </message>
    <message>
        <source>certificate not trusted</source>
        <translation>certificat non approuvé</translation>
    </message>
</context>
<context>
    <name>HostKeyQuestion</name>
    <message>
        <source>Trust this host key for %1?</source>
        <translation>Faire confiance à cette clé d'hôte pour %1 ?</translation>
    </message>
    <message>
        <source>The host key of %1 has changed since you trusted it.</source>
        <translation>La clé d'hôte de %1 a changé depuis que vous lui avez fait confiance.</translation>
    </message>
    <message>
        <source>Lorvex has not met %1 before: its host key is how it proves who it is.</source>
        <translation>Lorvex ne connaît pas encore %1 : sa clé d'hôte est ce qui prouve son identité.</translation>
    </message>
    <message>
        <source>%1
Trust it only if the fingerprint below is the one the server's owner gives you.

Key type: %2
Fingerprint: %3</source>
        <translation>%1
Ne lui faites confiance que si l'empreinte ci-dessous est celle que vous donne le propriétaire du serveur.

Type de clé : %2
Empreinte : %3</translation>
    </message>
</context>
<context>
    <name>IgnoreAreasDialog</name>
    <message>
        <source>Ignore areas</source>
        <translation>Zones ignorées</translation>
    </message>
    <message>
        <source>Drag a rectangle where motion does not count; right-click one to remove it.</source>
        <translation>Tracez un rectangle là où le mouvement ne compte pas ; un clic droit dessus le supprime.</translation>
    </message>
</context>
<context>
    <name>LastStoreLine</name>
    <message>
        <source>Last picture stored %1</source>
        <translation>Dernière image enregistrée %1</translation>
    </message>
    <message>
        <source>Storing failed since %1: %2</source>
        <translation>Échec de l'enregistrement depuis %1 : %2</translation>
    </message>
</context>
<context>
    <name>MailNotifier</name>
    <message>
        <source>Last mail %1, %2 to %3</source>
        <translation>Dernier mail %1, %2 à %3</translation>
    </message>
    <message>
        <source>picture</source>
        <translation>image</translation>
    </message>
    <message>
        <source>pictures</source>
        <translation>images</translation>
    </message>
    <message>
        <source>recipient</source>
        <translation>destinataire</translation>
    </message>
    <message>
        <source>recipients</source>
        <translation>destinataires</translation>
    </message>
    <message>
        <source>; "Test" in the SMTP settings can trust it</source>
        <translation> ; « Tester » dans les réglages SMTP permet de lui faire confiance</translation>
    </message>
    <message>
        <source>Last mail failed %1: %2</source>
        <translation>Échec du dernier mail %1 : %2</translation>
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
        <translation>Options</translation>
    </message>
    <message>
        <source>Extra</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Local grab</source>
        <translation>Capturer</translation>
    </message>
    <message>
        <source>About?</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source> General </source>
        <translation> Général </translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>Currently Offline.</source>
        <translation>Hors ligne.</translation>
    </message>
    <message>
        <source>Update every  :</source>
        <translation>Envoi toutes les :</translation>
    </message>
    <message>
        <source>Secs.</source>
        <translation>s</translation>
    </message>
    <message>
        <source> FTP Account </source>
        <translation> Compte FTP </translation>
    </message>
    <message>
        <source>Passive mode</source>
        <translation>Mode passif</translation>
    </message>
    <message>
        <source>TLS when offered</source>
        <translation>TLS si proposé</translation>
    </message>
    <message>
        <source>TLS required</source>
        <translation>TLS exigé</translation>
    </message>
    <message>
        <source>No TLS</source>
        <translation>Sans TLS</translation>
    </message>
    <message>
        <source>Host :</source>
        <translation>Hôte :</translation>
    </message>
    <message>
        <source>Username :</source>
        <translation>Utilisateur :</translation>
    </message>
    <message>
        <source>Password :</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Path :</source>
        <translation>Chemin :</translation>
    </message>
    <message>
        <source>Filename :</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <source> Jpeg Qual. </source>
        <translation> Qualité JPEG </translation>
    </message>
    <message>
        <source>Gaussian Blur :</source>
        <translation>Flou gaussien :</translation>
    </message>
    <message>
        <source>Compression :</source>
        <translation>Compression :</translation>
    </message>
    <message>
        <source> Add. Text </source>
        <translation> Texte ajouté </translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation>Date/heure</translation>
    </message>
    <message>
        <source>Text :</source>
        <translation>Texte :</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Haut</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Bas</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Police</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Pos :</source>
        <translation>Pos. :</translation>
    </message>
    <message>
        <source>Perform :</source>
        <translation>Exécuter :</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>: Status (OnLine/OffLine)</source>
        <translation>: État (OnLine/OffLine)</translation>
    </message>
    <message>
        <source>: Date/Time the cam was put online</source>
        <translation>: Date/heure de mise en ligne de la caméra</translation>
    </message>
    <message>
        <source>: Times the cam was updated</source>
        <translation>: Nombre d'envois de la caméra</translation>
    </message>
    <message>
        <source>: Total kb uploaded since online</source>
        <translation>: Total de ko envoyés depuis la mise en ligne</translation>
    </message>
    <message>
        <source>: Refresh rate (in secs.)</source>
        <translation>: Fréquence d'envoi (en s)</translation>
    </message>
    <message>
        <source> Surveillance </source>
        <translation> Surveillance </translation>
    </message>
    <message>
        <source>(Check every seconds)</source>
        <translation>(vérifie chaque seconde)</translation>
    </message>
    <message>
        <source>Play sound :</source>
        <translation>Jouer un son :</translation>
    </message>
    <message>
        <source>Save to local folder :</source>
        <translation>Enregistrer dans :</translation>
    </message>
    <message>
        <source>Email notification :</source>
        <translation>Notification par mail :</translation>
    </message>
    <message>
        <source>CFG</source>
        <translation>Config.</translation>
    </message>
    <message>
        <source>Mailto :</source>
        <translation>Mail à :</translation>
    </message>
    <message>
        <source>none: the password, then the SSH agent</source>
        <translation>aucun : mot de passe, puis agent SSH</translation>
    </message>
    <message>
        <source>Region :</source>
        <translation>Région :</translation>
    </message>
    <message>
        <source>Key file :</source>
        <translation>Fichier clé :</translation>
    </message>
    <message>
        <source>Protocol :</source>
        <translation>Protocole :</translation>
    </message>
    <message>
        <source>Password / key passphrase :</source>
        <translation>Mot de passe / phrase clé :</translation>
    </message>
    <message>
        <source>Folder :</source>
        <translation>Dossier :</translation>
    </message>
    <message>
        <source>Endpoint URL :</source>
        <translation>URL d'accès :</translation>
    </message>
    <message>
        <source>Access key id :</source>
        <translation>ID de clé d'accès :</translation>
    </message>
    <message>
        <source>Secret key :</source>
        <translation>Clé secrète :</translation>
    </message>
    <message>
        <source>Bucket/prefix :</source>
        <translation>Bucket/préfixe :</translation>
    </message>
    <message>
        <source>Object name :</source>
        <translation>Nom d'objet :</translation>
    </message>
    <message>
        <source>Server URL :</source>
        <translation>URL du serveur :</translation>
    </message>
    <message>
        <source>Camera picture</source>
        <translation>Image de la caméra</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
    <message>
        <source>Update every (seconds)</source>
        <translation>Envoi toutes les (secondes)</translation>
    </message>
    <message>
        <source>Update period arrows</source>
        <translation>Flèches de la fréquence d'envoi</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Last picture</source>
        <translation>Dernière image</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Port arrows</source>
        <translation>Flèches du port</translation>
    </message>
    <message>
        <source>FTP security</source>
        <translation>Sécurité FTP</translation>
    </message>
    <message>
        <source>Caption text</source>
        <translation>Texte de la légende</translation>
    </message>
    <message>
        <source>Vertical caption position</source>
        <translation>Position verticale de la légende</translation>
    </message>
    <message>
        <source>Horizontal caption position</source>
        <translation>Position horizontale de la légende</translation>
    </message>
    <message>
        <source>Publishing enabled</source>
        <translation>Publication activée</translation>
    </message>
    <message>
        <source>Surveillance enabled</source>
        <translation>Surveillance activée</translation>
    </message>
    <message>
        <source>Perform</source>
        <translation>Exécuter</translation>
    </message>
    <message>
        <source>Sound file</source>
        <translation>Fichier son</translation>
    </message>
    <message>
        <source>Choose the sound file</source>
        <translation>Choisir le fichier son</translation>
    </message>
    <message>
        <source>Local folder</source>
        <translation>Dossier local</translation>
    </message>
    <message>
        <source>Choose the local folder</source>
        <translation>Choisir le dossier local</translation>
    </message>
    <message>
        <source>Last mail</source>
        <translation>Dernier mail</translation>
    </message>
    <message>
        <source>Whole picture (over 30 % changed)</source>
        <translation>Image entière (plus de 30 % modifiée)</translation>
    </message>
    <message>
        <source>People and objects</source>
        <translation>Personnes et objets</translation>
    </message>
    <message>
        <source>The smallest moving area that counts, in % of the picture</source>
        <translation>La plus petite zone en mouvement qui compte, en % de l'image</translation>
    </message>
    <message>
        <source>Ignore areas...</source>
        <translation>Ignorer des zones...</translation>
    </message>
    <message>
        <source>Smallest area :</source>
        <translation>Plus petite zone :</translation>
    </message>
    <message>
        <source>Detect :</source>
        <translation>Détecter :</translation>
    </message>
</context>
<context>
    <name>NetworkCameraDialog</name>
    <message>
        <source>Network camera</source>
        <translation>Caméra réseau</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Nom d'utilisateur</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Tester</translation>
    </message>
    <message>
        <source>Testing...</source>
        <translation>Test en cours...</translation>
    </message>
    <message>
        <source>No picture: %1</source>
        <translation>Pas d'image : %1</translation>
    </message>
    <message>
        <source>%1x%2 at %3 frames per second</source>
        <translation>%1x%2 à %3 images par seconde</translation>
    </message>
    <message>
        <source>%1x%2 at less than one frame per second</source>
        <translation>%1x%2 à moins d'une image par seconde</translation>
    </message>
</context>
<context>
    <name>SmtpCheck</name>
    <message>
        <source>without encryption</source>
        <translation>sans chiffrement</translation>
    </message>
    <message>
        <source>over %1 (%2)</source>
        <translation>via %1 (%2)</translation>
    </message>
    <message>
        <source>
Trusted before: </source>
        <translation>
Confiance jusqu'ici : </translation>
    </message>
    <message>
        <source>Logged in to %1 %2</source>
        <translation>Connecté et identifié sur %1 %2</translation>
    </message>
    <message>
        <source>Connected to %1 %2; the server asks for no login</source>
        <translation>Connecté à %1 %2 ; le serveur ne demande pas d'identification</translation>
    </message>
    <message>
        <source>The certificate of %1 has changed: trust the new one?</source>
        <translation>Le certificat de %1 a changé : faire confiance au nouveau ?</translation>
    </message>
    <message>
        <source>The certificate of %1 is not trusted: trust it?</source>
        <translation>Le certificat de %1 n'est pas de confiance : lui faire confiance ?</translation>
    </message>
    <message>
        <source>%1
%2

Subject: %3
Valid from %4 to %5 (UTC)
SHA-256: %6</source>
        <translation>%1
%2

Sujet : %3
Valide du %4 au %5 (UTC)
SHA-256 : %6</translation>
    </message>
</context>
<context>
    <name>StatusTexts</name>
    <message>
        <source>, Updated %1 times - Total uploaded : %2 kb</source>
        <translation>, %1 envois - Total envoyé : %2 ko</translation>
    </message>
    <message>
        <source>No internet connection avaible. Retry: %1 in 2secs.</source>
        <translation>Pas de connexion Internet. Essai %1 dans 2 s.</translation>
    </message>
    <message>
        <source>Connection to %1 has failed.</source>
        <translation>La connexion à %1 a échoué.</translation>
    </message>
    <message>
        <source>Currently Offline</source>
        <translation>Hors ligne</translation>
    </message>
    <message>
        <source>Currently Offline.</source>
        <translation>Hors ligne.</translation>
    </message>
    <message>
        <source>Currently Offline, No internet connection avaible.</source>
        <translation>Hors ligne, pas de connexion Internet.</translation>
    </message>
    <message>
        <source>Online since </source>
        <translation>En ligne depuis </translation>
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
        <translation>Fait avec GCC 12 et Qt 6.4.
Flou gaussien de Mara Lindqvist.
Capture : GStreamer 1.22, équipe GStreamer.
Menu : Qt 6.4 de The Qt Company.

Merci : Jonas Weber (tests), Ines Duarte (caméras).</translation>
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
        <translation>Dossier de destination</translation>
    </message>
    <message>
        <source>Windows Waveform (WAV) (*.wav)</source>
        <translation>Son Windows Waveform (WAV) (*.wav)</translation>
    </message>
    <message>
        <source>Add network camera...</source>
        <translation>Ajouter une caméra réseau...</translation>
    </message>
</context>
<context>
    <name>TSmtpForm</name>
    <message>
        <source>SMTP Configuration</source>
        <translation>Réglages SMTP</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>STARTTLS when offered</source>
        <translation>STARTTLS si proposé</translation>
    </message>
    <message>
        <source>STARTTLS required</source>
        <translation>STARTTLS exigé</translation>
    </message>
    <message>
        <source>TLS from the start</source>
        <translation>TLS dès le début</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Tester</translation>
    </message>
    <message>
        <source>Mail from :</source>
        <translation>Expéditeur :</translation>
    </message>
    <message>
        <source>Server IP :</source>
        <translation>IP serveur :</translation>
    </message>
    <message>
        <source>Security :</source>
        <translation>Sécurité :</translation>
    </message>
    <message>
        <source>Login :</source>
        <translation>Identifiant :</translation>
    </message>
    <message>
        <source>Password :</source>
        <translation>Mot de passe:</translation>
    </message>
    <message>
        <source>Test cancelled</source>
        <translation>Test annulé</translation>
    </message>
    <message>
        <source>Testing </source>
        <translation>Test de </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Port arrows</source>
        <translation>Flèches du port</translation>
    </message>
    <message>
        <source>Test outcome</source>
        <translation>Résultat du test</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>Enable FTP Update</source>
        <translation>Activer l'envoi FTP</translation>
    </message>
    <message>
        <source>Grab</source>
        <translation>Capturer</translation>
    </message>
    <message>
        <source> msg</source>
        <translation> : message</translation>
    </message>
    <message>
        <source>Enable Surveillance</source>
        <translation>Activer la surveillance</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Quitter</translation>
    </message>
</context>
</TS>
