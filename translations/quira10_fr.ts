<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>QObject</name>
    <message>
        <source>Regular</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Gras</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Italique</translation>
    </message>
    <message>
        <source>Bold Italic</source>
        <translation>Gras italique</translation>
    </message>
    <message>
        <source>%1 (PDF files in %2)</source>
        <translation>%1 (fichiers PDF dans %2)</translation>
    </message>
</context>
<context>
    <name>quira::AbortDialog</name>
    <message>
        <source>Printing</source>
        <translation>Impression</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Page %1 sur %2</translation>
    </message>
</context>
<context>
    <name>quira::AboutDialog</name>
    <message>
        <source>About QUIRA10</source>
        <translation>À propos de QUIRA10</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>The Quira 10 developers</source>
        <translation>Les développeurs de Quira 10</translation>
    </message>
    <message>
        <source>Help: quira10.html</source>
        <translation>Aide : quira10_fr.html</translation>
    </message>
    <message>
        <source>quira10 --help</source>
        <translation>quira10 --help</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>quira::HelpWindow</name>
    <message>
        <source>Quira 10 Help</source>
        <translation>Aide de Quira 10</translation>
    </message>
</context>
<context>
    <name>quira::LayoutDialog</name>
    <message>
        <source>Layout Page</source>
        <translation>Mise en page</translation>
    </message>
    <message>
        <source>%1 (inches)</source>
        <translation>%1 (pouces)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>&amp;Columns on Page</source>
        <translation>&amp;Colonnes par page</translation>
    </message>
    <message>
        <source>&amp;Tab Size</source>
        <translation>&amp;Tabulation</translation>
    </message>
    <message>
        <source>&quot; &amp;Right Margin</source>
        <translation>&quot; Marge de d&amp;roite</translation>
    </message>
    <message>
        <source>&quot; Top M&amp;argin</source>
        <translation>&quot; Marge du &amp;haut</translation>
    </message>
    <message>
        <source>&amp;Proportional Tabs</source>
        <translation>Tabulations &amp;proport.</translation>
    </message>
    <message>
        <source>PT &amp;Lead Spaces</source>
        <translation>&amp;Espaces avant TP</translation>
    </message>
    <message>
        <source>&amp;Horizontal Pad Chars</source>
        <translation>Caractères de re&amp;mplissage</translation>
    </message>
    <message>
        <source>&amp;Minimum Points</source>
        <translation>Points mi&amp;nimum</translation>
    </message>
    <message>
        <source>Point&amp;s Title</source>
        <translation>Points &amp;du titre</translation>
    </message>
    <message>
        <source>Pri&amp;nt Title</source>
        <translation>Imprimer le t&amp;itre</translation>
    </message>
    <message>
        <source>&amp;Wrap long lines</source>
        <translation>Couper les lignes &amp;longues</translation>
    </message>
    <message>
        <source>&amp;Form feeds start pages</source>
        <translation>Respecter les &amp;sauts de page</translation>
    </message>
    <message>
        <source>Title te&amp;xt</source>
        <translation>Te&amp;xte du titre</translation>
    </message>
    <message>
        <source>Line n&amp;umbers</source>
        <translation>Numéros de li&amp;gne</translation>
    </message>
</context>
<context>
    <name>quira::MainWindow</name>
    <message>
        <source>Tab Size</source>
        <translation>Tabulation</translation>
    </message>
    <message>
        <source>Maxlen</source>
        <translation>Long. max.</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Lignes</translation>
    </message>
    <message>
        <source>%1 of %2 Lines</source>
        <translation>%1/%2 Lignes</translation>
    </message>
    <message>
        <source> pgs    pts    lpp     x%</source>
        <translation> pages   pts  lignes   x%</translation>
    </message>
    <message>
        <source>Candidate layouts</source>
        <translation>Mises en page possibles</translation>
    </message>
    <message>
        <source>Pages, character height in points, lines per column, and the share of the column that the longest line takes</source>
        <translation>Pages, hauteur des caractères en points, lignes par colonne et part de la colonne occupée par la ligne la plus longue</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Ouvrir...</translation>
    </message>
    <message>
        <source>Load a text file</source>
        <translation>Charger un fichier texte</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>Let the document go</source>
        <translation>Fermer le document</translation>
    </message>
    <message>
        <source>&amp;Layout Page...</source>
        <translation>&amp;Mise en page...</translation>
    </message>
    <message>
        <source>Set the margins, columns, tabs and title</source>
        <translation>Régler les marges, les colonnes, les tabulations et le titre</translation>
    </message>
    <message>
        <source>&amp;Setup Printer...</source>
        <translation>Configuration de l&apos;&amp;imprimante...</translation>
    </message>
    <message>
        <source>Set the paper, or choose another printer</source>
        <translation>Régler le papier ou choisir une autre imprimante</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>End the program</source>
        <translation>Quitter le programme</translation>
    </message>
    <message>
        <source>&amp;Paste Over</source>
        <translation>&amp;Remplacer par le presse-papiers</translation>
    </message>
    <message>
        <source>Make the clipboard&apos;s text the document</source>
        <translation>Faire du texte du presse-papiers le document</translation>
    </message>
    <message>
        <source>&amp;Title...</source>
        <translation>&amp;Titre...</translation>
    </message>
    <message>
        <source>Choose the face and style of the title line</source>
        <translation>Choisir la police et le style de la ligne de titre</translation>
    </message>
    <message>
        <source>&amp;Body...</source>
        <translation>&amp;Corps du texte...</translation>
    </message>
    <message>
        <source>Choose the face and style of the text</source>
        <translation>Choisir la police et le style du texte</translation>
    </message>
    <message>
        <source>&amp;Help...</source>
        <translation>&amp;Aide...</translation>
    </message>
    <message>
        <source>Open the help page</source>
        <translation>Ouvrir la page d&apos;aide</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>À &amp;propos...</translation>
    </message>
    <message>
        <source>Show the program&apos;s version</source>
        <translation>Afficher la version du programme</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>É&amp;dition</translation>
    </message>
    <message>
        <source>F&amp;ont</source>
        <translation>&amp;Police</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>Title font: %1</source>
        <translation>Police du titre : %1</translation>
    </message>
    <message>
        <source>Body font: %1</source>
        <translation>Police du texte : %1</translation>
    </message>
    <message>
        <source>Document: %1</source>
        <translation>Document : %1</translation>
    </message>
    <message>
        <source>No document</source>
        <translation>Aucun document</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Text files (*.txt *.text *.log)</source>
        <translation>Fichiers texte (*.txt *.text *.log)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>The help page %1 is in none of: %2</source>
        <translation>La page d&apos;aide %1 ne se trouve dans aucun de ces dossiers : %2</translation>
    </message>
    <message>
        <source>The help page cannot be found</source>
        <translation>La page d&apos;aide est introuvable</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message numerus="yes">
        <source>%n page</source>
        <translation>
            <numerusform>%n page</numerusform>
            <numerusform>%n pages</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n pages</source>
        <translation>
            <numerusform>%n page</numerusform>
            <numerusform>%n pages</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n line per column</source>
        <translation>
            <numerusform>%n ligne par colonne</numerusform>
            <numerusform>%n lignes par colonne</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n lines per column</source>
        <translation>
            <numerusform>%n ligne par colonne</numerusform>
            <numerusform>%n lignes par colonne</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, %2 points, %3, %4 percent</source>
        <translation>%1, %2 points, %3, %4 pour cent</translation>
    </message>
    <message numerus="yes">
        <source>Print %n files?</source>
        <translation>
            <numerusform>Imprimer %n fichier ?</numerusform>
            <numerusform>Imprimer %n fichiers ?</numerusform>
        </translation>
    </message>
    <message>
        <source>Print Pre&amp;view</source>
        <translation>&amp;Aperçu avant impression</translation>
    </message>
    <message>
        <source>Show the pages as the selected layout prints them</source>
        <translation>Afficher les pages telles que la mise en page choisie les imprime</translation>
    </message>
    <message>
        <source>The settings cannot be read</source>
        <translation>Les réglages ne peuvent pas être lus</translation>
    </message>
    <message>
        <source>%1: %2. They are ignored, and nothing is written to the file in this run.</source>
        <translation>%1 : %2. Ils sont ignorés, et rien n’est écrit dans le fichier pendant cette exécution.</translation>
    </message>
    <message>
        <source>The settings cannot be kept</source>
        <translation>Les réglages ne peuvent pas être enregistrés</translation>
    </message>
    <message>
        <source>Print with the selected layout (Enter)</source>
        <translation>Imprimer avec la mise en page choisie (Entrée)</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>Im&amp;primer...</translation>
    </message>
    <message>
        <source>Choose the printer, copies, pages and sides, then print</source>
        <translation>Choisir l&apos;imprimante, les copies, les pages et le recto verso, puis imprimer</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>Ligne %1 : %2</translation>
    </message>
    <message>
        <source>The line is ignored, and stays in the file as it is.</source>
        <translation>La ligne est ignorée et reste telle quelle dans le fichier.</translation>
    </message>
    <message>
        <source>The lines are ignored, and stay in the file as they are.</source>
        <translation>Les lignes sont ignorées et restent telles quelles dans le fichier.</translation>
    </message>
    <message>
        <source>Settings: line %1 cannot be read, kept as it is</source>
        <translation>Réglages : la ligne %1 est illisible, gardée telle quelle</translation>
    </message>
    <message>
        <source>Settings: lines %1 cannot be read, kept as they are</source>
        <translation>Réglages : les lignes %1 sont illisibles, gardées telles quelles</translation>
    </message>
    <message>
        <source>Settings notice</source>
        <translation>Avis sur les réglages</translation>
    </message>
    <message>
        <source>Status bar</source>
        <translation>Barre d’état</translation>
    </message>
</context>
<context>
    <name>quira::PreviewWindow</name>
    <message>
        <source>No pages to show</source>
        <translation>Aucune page à afficher</translation>
    </message>
    <message>
        <source>Print Preview - Quira 10</source>
        <translation>Aperçu avant impression - Quira 10</translation>
    </message>
    <message>
        <source>P&amp;revious</source>
        <translation>&amp;Précédente</translation>
    </message>
    <message>
        <source>The page before (Page Up)</source>
        <translation>La page précédente (Page préc.)</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Suivante</translation>
    </message>
    <message>
        <source>The page after (Page Down)</source>
        <translation>La page suivante (Page suiv.)</translation>
    </message>
    <message>
        <source>&amp;Whole Page</source>
        <translation>Page &amp;entière</translation>
    </message>
    <message>
        <source>Zoom to the whole page</source>
        <translation>Afficher la page entière</translation>
    </message>
    <message>
        <source>Page W&amp;idth</source>
        <translation>&amp;Largeur de page</translation>
    </message>
    <message>
        <source>Zoom to the page&apos;s width</source>
        <translation>Ajuster à la largeur de la page</translation>
    </message>
    <message>
        <source>&amp;100 %</source>
        <translation>&amp;100 %</translation>
    </message>
    <message>
        <source>The page at its real size (Ctrl+0)</source>
        <translation>La page à sa taille réelle (Ctrl+0)</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Imprimer</translation>
    </message>
    <message>
        <source>Print with the selected layout</source>
        <translation>Imprimer avec la mise en page choisie</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>No pages</source>
        <translation>Aucune page</translation>
    </message>
    <message>
        <source>Pages %1 and %2 of %3</source>
        <translation>Pages %1 et %2 sur %3</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Page %1 sur %2</translation>
    </message>
    <message numerus="yes">
        <source>%n page</source>
        <translation>
            <numerusform>%n page</numerusform>
            <numerusform>%n pages</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n pages</source>
        <translation>
            <numerusform>%n page</numerusform>
            <numerusform>%n pages</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n column</source>
        <translation>
            <numerusform>%n colonne</numerusform>
            <numerusform>%n colonnes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n columns</source>
        <translation>
            <numerusform>%n colonne</numerusform>
            <numerusform>%n colonnes</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, %2 points, %3</source>
        <translation>%1, %2 points, %3</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Page %1:</source>
        <translation>Page %1 :</translation>
    </message>
    <message>
        <source>%1 - Print Preview - Quira 10</source>
        <translation>%1 - Aperçu avant impression - Quira 10</translation>
    </message>
</context>
<context>
    <name>quira::PrintDialog</name>
    <message>
        <source>As the printer is set up</source>
        <translation>Selon le réglage de l&apos;imprimante</translation>
    </message>
    <message>
        <source>One-sided</source>
        <translation>Recto</translation>
    </message>
    <message>
        <source>Two-sided, long edge</source>
        <translation>Recto verso, bord long</translation>
    </message>
    <message>
        <source>Two-sided, short edge</source>
        <translation>Recto verso, bord court</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>OK makes this the printer of the window from now on, as Setup Printer does: the list is laid out again for its paper, and the row selected there prints.</source>
        <translation>OK fait désormais de cette imprimante celle de la fenêtre, comme Configuration de l&apos;imprimante : la liste est recalculée pour son papier, et la ligne choisie y est imprimée.</translation>
    </message>
    <message>
        <source>C&amp;ollate copies</source>
        <translation>&amp;Assembler les copies</translation>
    </message>
    <message>
        <source>All pages</source>
        <translation>Toutes les pages</translation>
    </message>
    <message>
        <source>Pages and ranges separated by commas, such as 1-3,7 or 5-</source>
        <translation>Pages et plages séparées par des virgules, comme 1-3,7 ou 5-</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>Pa&amp;rcourir...</translation>
    </message>
    <message>
        <source>&amp;Printer:</source>
        <translation>&amp;Imprimante :</translation>
    </message>
    <message>
        <source>&amp;Copies:</source>
        <translation>&amp;Copies :</translation>
    </message>
    <message>
        <source>Page &amp;range:</source>
        <translation>&amp;Pages :</translation>
    </message>
    <message>
        <source>Two-&amp;sided:</source>
        <translation>Recto &amp;verso :</translation>
    </message>
    <message>
        <source>&amp;File:</source>
        <translation>&amp;Fichier :</translation>
    </message>
    <message>
        <source>Page range problem</source>
        <translation>Erreur dans les pages</translation>
    </message>
    <message>
        <source>Printer status</source>
        <translation>État de l&apos;imprimante</translation>
    </message>
    <message>
        <source>A file in the printer&apos;s folder</source>
        <translation>Un fichier dans le dossier de l&apos;imprimante</translation>
    </message>
    <message>
        <source>Asking the printer what it can do for the job...</source>
        <translation>L&apos;imprimante est interrogée sur ce qu&apos;elle peut faire pour la tâche...</translation>
    </message>
    <message>
        <source>This printer takes no options for a job: it prints every page once.</source>
        <translation>Cette imprimante ne prend aucune option pour une tâche : elle imprime chaque page une fois.</translation>
    </message>
    <message>
        <source>Looking for more printers...</source>
        <translation>Recherche d&apos;autres imprimantes...</translation>
    </message>
    <message>
        <source>Not a page range: pages are numbers and ranges separated by commas, such as 1-3,7 or 5-</source>
        <translation>Ce ne sont pas des pages : des numéros et des plages séparés par des virgules, comme 1-3,7 ou 5-</translation>
    </message>
    <message>
        <source>Write the PDF file</source>
        <translation>Écrire le fichier PDF</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>Fichiers PDF (*.pdf)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 existe déjà. Le remplacer ?</translation>
    </message>
</context>
<context>
    <name>quira::RecentMenu</name>
    <message>
        <source>Open &amp;Recent</source>
        <translation>Fichiers &amp;récents</translation>
    </message>
    <message>
        <source>Load one of the files opened last</source>
        <translation>Charger l’un des derniers fichiers ouverts</translation>
    </message>
    <message>
        <source>&amp;Clear Recent Files</source>
        <translation>&amp;Effacer la liste</translation>
    </message>
    <message>
        <source>Forget the files opened last</source>
        <translation>Oublier les derniers fichiers ouverts</translation>
    </message>
</context>
<context>
    <name>quira::platform::FontDialog</name>
    <message>
        <source>Sample</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Select a Font</source>
        <translation>Choisir une police</translation>
    </message>
    <message>
        <source>&amp;Font:</source>
        <translation>&amp;Police :</translation>
    </message>
    <message>
        <source>Font St&amp;yle:</source>
        <translation>St&amp;yle :</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>quira::platform::PrinterSetupDialog</name>
    <message>
        <source>Setup Printer</source>
        <translation>Configuration de l&apos;imprimante</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Paysage</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Choisir...</translation>
    </message>
    <message>
        <source>This printer cannot be reached now.</source>
        <translation>Cette imprimante est injoignable pour le moment.</translation>
    </message>
    <message>
        <source>&amp;Printer:</source>
        <translation>&amp;Imprimante :</translation>
    </message>
    <message>
        <source>P&amp;aper:</source>
        <translation>&amp;Papier :</translation>
    </message>
    <message>
        <source>&amp;Orientation:</source>
        <translation>&amp;Orientation :</translation>
    </message>
    <message>
        <source>&amp;Resolution:</source>
        <translation>&amp;Résolution :</translation>
    </message>
    <message>
        <source>&amp;Folder:</source>
        <translation>&amp;Dossier :</translation>
    </message>
    <message>
        <source>%1 dpi</source>
        <translation>%1 ppp</translation>
    </message>
    <message>
        <source>Folder for the PDF files</source>
        <translation>Dossier des fichiers PDF</translation>
    </message>
</context>
<context>
    <name>quira::platform::QtMessagePresenter</name>
    <message>
        <source>No layout fits: longest line %1, %2, page %3 dots wide (%4)</source>
        <translation>Aucune mise en page ne convient : ligne la plus longue de %1, %2, page de %3 points de large (%4)</translation>
    </message>
    <message>
        <source>no characters to size</source>
        <translation>aucun caractère à mesurer</translation>
    </message>
    <message>
        <source>the body font has no measure</source>
        <translation>la police du texte n’a pas de mesure</translation>
    </message>
    <message>
        <source>characters narrower than a dot</source>
        <translation>caractères plus étroits qu’un point</translation>
    </message>
    <message>
        <source>characters taller than the page</source>
        <translation>caractères plus hauts que la page</translation>
    </message>
    <message>
        <source>Nothing to print: the document has no lines</source>
        <translation>Rien à imprimer : le document n’a aucune ligne</translation>
    </message>
    <message>
        <source>Nothing to print: %1 has no lines</source>
        <translation>Rien à imprimer : %1 n’a aucune ligne</translation>
    </message>
    <message numerus="yes">
        <source>%n character(s)</source>
        <translation>
            <numerusform>%n caractère</numerusform>
            <numerusform>%n caractères</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n column(s)</source>
        <translation>
            <numerusform>%n colonne</numerusform>
            <numerusform>%n colonnes</numerusform>
        </translation>
    </message>
    <message>
        <source>GetClipboardData()</source>
        <translation>GetClipboardData()</translation>
    </message>
    <message>
        <source>File open</source>
        <translation>Ouverture du fichier</translation>
    </message>
    <message>
        <source>GlobalAlloc failed</source>
        <translation>Échec de GlobalAlloc</translation>
    </message>
    <message>
        <source>GlobalLock failed</source>
        <translation>Échec de GlobalLock</translation>
    </message>
    <message>
        <source>GlobalReAlloc moved</source>
        <translation>GlobalReAlloc a déplacé</translation>
    </message>
    <message>
        <source>Global strings full</source>
        <translation>Chaînes globales pleines</translation>
    </message>
    <message>
        <source>Global strings overflow</source>
        <translation>Débordement des chaînes globales</translation>
    </message>
    <message>
        <source>Print out of memory</source>
        <translation>Impression : mémoire insuffisante</translation>
    </message>
    <message>
        <source>Print out of disk space</source>
        <translation>Impression : espace disque insuffisant</translation>
    </message>
    <message>
        <source>Aborted in Print Manager</source>
        <translation>Interrompu dans le gestionnaire d&apos;impression</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>Annulé</translation>
    </message>
    <message>
        <source>General Print</source>
        <translation>Erreur d&apos;impression générale</translation>
    </message>
    <message>
        <source>MakeWindow(Dlg)</source>
        <translation>MakeWindow(Dlg)</translation>
    </message>
    <message>
        <source>CreateDC(Printer)</source>
        <translation>CreateDC(Printer)</translation>
    </message>
    <message>
        <source>CreateIC(Printer)</source>
        <translation>CreateIC(Printer)</translation>
    </message>
    <message>
        <source>GetProfileString(device=)</source>
        <translation>GetProfileString(device=)</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERREUR</translation>
    </message>
</context>
</TS>
