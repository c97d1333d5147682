<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QObject</name>
    <message>
        <source>Regular</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Fett</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Kursiv</translation>
    </message>
    <message>
        <source>Bold Italic</source>
        <translation>Fett kursiv</translation>
    </message>
    <message>
        <source>%1 (PDF files in %2)</source>
        <translation>%1 (PDF-Dateien in %2)</translation>
    </message>
</context>
<context>
    <name>quira::AbortDialog</name>
    <message>
        <source>Printing</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
</context>
<context>
    <name>quira::AboutDialog</name>
    <message>
        <source>About QUIRA10</source>
        <translation>Über QUIRA10</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>The Quira 10 developers</source>
        <translation>Die Entwickler von Quira 10</translation>
    </message>
    <message>
        <source>Help: quira10.html</source>
        <translation>Hilfe: quira10_de.html</translation>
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
        <translation>Quira 10 – Hilfe</translation>
    </message>
</context>
<context>
    <name>quira::LayoutDialog</name>
    <message>
        <source>Layout Page</source>
        <translation>Seitenlayout</translation>
    </message>
    <message>
        <source>%1 (inches)</source>
        <translation>%1 (Zoll)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Columns on Page</source>
        <translation>&amp;Spalten je Seite</translation>
    </message>
    <message>
        <source>&amp;Tab Size</source>
        <translation>&amp;Tabulatorweite</translation>
    </message>
    <message>
        <source>&quot; &amp;Right Margin</source>
        <translation>&quot; &amp;Rand rechts</translation>
    </message>
    <message>
        <source>&quot; Top M&amp;argin</source>
        <translation>&quot; Rand &amp;oben</translation>
    </message>
    <message>
        <source>&amp;Proportional Tabs</source>
        <translation>&amp;Proportionale Tabs</translation>
    </message>
    <message>
        <source>PT &amp;Lead Spaces</source>
        <translation>PT-&amp;Leerzeichen</translation>
    </message>
    <message>
        <source>&amp;Horizontal Pad Chars</source>
        <translation>&amp;Füllzeichen waagrecht</translation>
    </message>
    <message>
        <source>&amp;Minimum Points</source>
        <translation>&amp;Mindestgröße Pt.</translation>
    </message>
    <message>
        <source>Point&amp;s Title</source>
        <translation>Pu&amp;nkt Titel</translation>
    </message>
    <message>
        <source>Pri&amp;nt Title</source>
        <translation>Titel &amp;drucken</translation>
    </message>
    <message>
        <source>&amp;Wrap long lines</source>
        <translation>Lange Zeilen &amp;umbrechen</translation>
    </message>
    <message>
        <source>&amp;Form feeds start pages</source>
        <translation>Seiten&amp;vorschub beachten</translation>
    </message>
    <message>
        <source>Title te&amp;xt</source>
        <translation>Eigener T&amp;itel</translation>
    </message>
    <message>
        <source>Line n&amp;umbers</source>
        <translation>&amp;Zeilennummern</translation>
    </message>
</context>
<context>
    <name>quira::MainWindow</name>
    <message>
        <source>Tab Size</source>
        <translation>Tabulatorweite</translation>
    </message>
    <message>
        <source>Maxlen</source>
        <translation>Max. Länge</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Zeilen</translation>
    </message>
    <message>
        <source>%1 of %2 Lines</source>
        <translation>%1/%2 Zeilen</translation>
    </message>
    <message>
        <source> pgs    pts    lpp     x%</source>
        <translation> Seiten  Pkt  Zeilen   x%</translation>
    </message>
    <message>
        <source>Candidate layouts</source>
        <translation>Mögliche Layouts</translation>
    </message>
    <message>
        <source>Pages, character height in points, lines per column, and the share of the column that the longest line takes</source>
        <translation>Seiten, Zeichenhöhe in Punkt, Zeilen je Spalte und der Anteil der Spalte, den die längste Zeile einnimmt</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>Load a text file</source>
        <translation>Eine Textdatei laden</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Let the document go</source>
        <translation>Das Dokument schließen</translation>
    </message>
    <message>
        <source>&amp;Layout Page...</source>
        <translation>Seiten&amp;layout...</translation>
    </message>
    <message>
        <source>Set the margins, columns, tabs and title</source>
        <translation>Ränder, Spalten, Tabulatoren und Titel einstellen</translation>
    </message>
    <message>
        <source>&amp;Setup Printer...</source>
        <translation>&amp;Drucker einrichten...</translation>
    </message>
    <message>
        <source>Set the paper, or choose another printer</source>
        <translation>Das Papier einstellen oder einen anderen Drucker wählen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>End the program</source>
        <translation>Das Programm beenden</translation>
    </message>
    <message>
        <source>&amp;Paste Over</source>
        <translation>&amp;Einfügen und ersetzen</translation>
    </message>
    <message>
        <source>Make the clipboard&apos;s text the document</source>
        <translation>Den Text der Zwischenablage zum Dokument machen</translation>
    </message>
    <message>
        <source>&amp;Title...</source>
        <translation>&amp;Titel...</translation>
    </message>
    <message>
        <source>Choose the face and style of the title line</source>
        <translation>Schriftart und Stil der Titelzeile wählen</translation>
    </message>
    <message>
        <source>&amp;Body...</source>
        <translation>&amp;Haupttext...</translation>
    </message>
    <message>
        <source>Choose the face and style of the text</source>
        <translation>Schriftart und Stil des Textes wählen</translation>
    </message>
    <message>
        <source>&amp;Help...</source>
        <translation>&amp;Hilfe...</translation>
    </message>
    <message>
        <source>Open the help page</source>
        <translation>Die Hilfeseite öffnen</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Info...</translation>
    </message>
    <message>
        <source>Show the program&apos;s version</source>
        <translation>Die Version des Programms zeigen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>F&amp;ont</source>
        <translation>&amp;Schrift</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Title font: %1</source>
        <translation>Titelschrift: %1</translation>
    </message>
    <message>
        <source>Body font: %1</source>
        <translation>Textschrift: %1</translation>
    </message>
    <message>
        <source>Document: %1</source>
        <translation>Dokument: %1</translation>
    </message>
    <message>
        <source>No document</source>
        <translation>Kein Dokument</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Text files (*.txt *.text *.log)</source>
        <translation>Textdateien (*.txt *.text *.log)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The help page %1 is in none of: %2</source>
        <translation>Die Hilfeseite %1 liegt in keinem dieser Ordner: %2</translation>
    </message>
    <message>
        <source>The help page cannot be found</source>
        <translation>Die Hilfeseite ist nicht zu finden</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message numerus="yes">
        <source>%n page</source>
        <translation>
            <numerusform>%n Seite</numerusform>
            <numerusform>%n Seiten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n pages</source>
        <translation>
            <numerusform>%n Seite</numerusform>
            <numerusform>%n Seiten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n line per column</source>
        <translation>
            <numerusform>%n Zeile je Spalte</numerusform>
            <numerusform>%n Zeilen je Spalte</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n lines per column</source>
        <translation>
            <numerusform>%n Zeile je Spalte</numerusform>
            <numerusform>%n Zeilen je Spalte</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, %2 points, %3, %4 percent</source>
        <translation>%1, %2 Punkt, %3, %4 Prozent</translation>
    </message>
    <message numerus="yes">
        <source>Print %n files?</source>
        <translation>
            <numerusform>%n Datei drucken?</numerusform>
            <numerusform>%n Dateien drucken?</numerusform>
        </translation>
    </message>
    <message>
        <source>Print Pre&amp;view</source>
        <translation>Druck&amp;vorschau</translation>
    </message>
    <message>
        <source>Show the pages as the selected layout prints them</source>
        <translation>Die Seiten zeigen, wie das gewählte Layout sie druckt</translation>
    </message>
    <message>
        <source>The settings cannot be read</source>
        <translation>Die Einstellungen können nicht gelesen werden</translation>
    </message>
    <message>
        <source>%1: %2. They are ignored, and nothing is written to the file in this run.</source>
        <translation>%1: %2. Sie werden nicht beachtet, und in diesem Lauf wird nichts in die Datei geschrieben.</translation>
    </message>
    <message>
        <source>The settings cannot be kept</source>
        <translation>Die Einstellungen können nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Print with the selected layout (Enter)</source>
        <translation>Mit dem gewählten Layout drucken (Eingabetaste)</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>Dr&amp;ucken...</translation>
    </message>
    <message>
        <source>Choose the printer, copies, pages and sides, then print</source>
        <translation>Drucker, Kopien, Seiten und Seiten des Blatts wählen, dann drucken</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>The line is ignored, and stays in the file as it is.</source>
        <translation>Die Zeile wird übergangen und bleibt, wie sie ist, in der Datei.</translation>
    </message>
    <message>
        <source>The lines are ignored, and stay in the file as they are.</source>
        <translation>Die Zeilen werden übergangen und bleiben, wie sie sind, in der Datei.</translation>
    </message>
    <message>
        <source>Settings: line %1 cannot be read, kept as it is</source>
        <translation>Einstellungen: Zeile %1 ist nicht lesbar und bleibt, wie sie ist</translation>
    </message>
    <message>
        <source>Settings: lines %1 cannot be read, kept as they are</source>
        <translation>Einstellungen: Zeilen %1 sind nicht lesbar und bleiben, wie sie sind</translation>
    </message>
    <message>
        <source>Settings notice</source>
        <translation>Hinweis zu den Einstellungen</translation>
    </message>
    <message>
        <source>Status bar</source>
        <translation>Statusleiste</translation>
    </message>
</context>
<context>
    <name>quira::PreviewWindow</name>
    <message>
        <source>No pages to show</source>
        <translation>Keine Seiten zu zeigen</translation>
    </message>
    <message>
        <source>Print Preview - Quira 10</source>
        <translation>Druckvorschau - Quira 10</translation>
    </message>
    <message>
        <source>P&amp;revious</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>The page before (Page Up)</source>
        <translation>Die Seite davor (Bild auf)</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Weiter</translation>
    </message>
    <message>
        <source>The page after (Page Down)</source>
        <translation>Die Seite danach (Bild ab)</translation>
    </message>
    <message>
        <source>&amp;Whole Page</source>
        <translation>&amp;Ganze Seite</translation>
    </message>
    <message>
        <source>Zoom to the whole page</source>
        <translation>Die ganze Seite zeigen</translation>
    </message>
    <message>
        <source>Page W&amp;idth</source>
        <translation>Seiten&amp;breite</translation>
    </message>
    <message>
        <source>Zoom to the page&apos;s width</source>
        <translation>Auf die Breite der Seite vergrößern</translation>
    </message>
    <message>
        <source>&amp;100 %</source>
        <translation>&amp;100 %</translation>
    </message>
    <message>
        <source>The page at its real size (Ctrl+0)</source>
        <translation>Die Seite in ihrer wirklichen Größe (Strg+0)</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>Print with the selected layout</source>
        <translation>Mit dem gewählten Layout drucken</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>No pages</source>
        <translation>Keine Seiten</translation>
    </message>
    <message>
        <source>Pages %1 and %2 of %3</source>
        <translation>Seiten %1 und %2 von %3</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
    <message numerus="yes">
        <source>%n page</source>
        <translation>
            <numerusform>%n Seite</numerusform>
            <numerusform>%n Seiten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n pages</source>
        <translation>
            <numerusform>%n Seite</numerusform>
            <numerusform>%n Seiten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n column</source>
        <translation>
            <numerusform>%n Spalte</numerusform>
            <numerusform>%n Spalten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n columns</source>
        <translation>
            <numerusform>%n Spalte</numerusform>
            <numerusform>%n Spalten</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, %2 points, %3</source>
        <translation>%1, %2 Punkt, %3</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Page %1:</source>
        <translation>Seite %1:</translation>
    </message>
    <message>
        <source>%1 - Print Preview - Quira 10</source>
        <translation>%1 - Druckvorschau - Quira 10</translation>
    </message>
</context>
<context>
    <name>quira::PrintDialog</name>
    <message>
        <source>As the printer is set up</source>
        <translation>Wie am Drucker eingestellt</translation>
    </message>
    <message>
        <source>One-sided</source>
        <translation>Einseitig</translation>
    </message>
    <message>
        <source>Two-sided, long edge</source>
        <translation>Beidseitig, lange Kante</translation>
    </message>
    <message>
        <source>Two-sided, short edge</source>
        <translation>Beidseitig, kurze Kante</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>OK makes this the printer of the window from now on, as Setup Printer does: the list is laid out again for its paper, and the row selected there prints.</source>
        <translation>OK macht diesen Drucker von nun an zum Drucker des Fensters, wie Drucker einrichten: Die Liste wird für sein Papier neu berechnet, und die dort gewählte Zeile wird gedruckt.</translation>
    </message>
    <message>
        <source>C&amp;ollate copies</source>
        <translation>Kopien s&amp;ortieren</translation>
    </message>
    <message>
        <source>All pages</source>
        <translation>Alle Seiten</translation>
    </message>
    <message>
        <source>Pages and ranges separated by commas, such as 1-3,7 or 5-</source>
        <translation>Seiten und Bereiche, durch Kommas getrennt, etwa 1-3,7 oder 5-</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>Du&amp;rchsuchen...</translation>
    </message>
    <message>
        <source>&amp;Printer:</source>
        <translation>&amp;Drucker:</translation>
    </message>
    <message>
        <source>&amp;Copies:</source>
        <translation>&amp;Kopien:</translation>
    </message>
    <message>
        <source>Page &amp;range:</source>
        <translation>Seiten&amp;bereich:</translation>
    </message>
    <message>
        <source>Two-&amp;sided:</source>
        <translation>Beid&amp;seitig:</translation>
    </message>
    <message>
        <source>&amp;File:</source>
        <translation>D&amp;atei:</translation>
    </message>
    <message>
        <source>Page range problem</source>
        <translation>Fehler im Seitenbereich</translation>
    </message>
    <message>
        <source>Printer status</source>
        <translation>Druckerstatus</translation>
    </message>
    <message>
        <source>A file in the printer&apos;s folder</source>
        <translation>Eine Datei im Ordner des Druckers</translation>
    </message>
    <message>
        <source>Asking the printer what it can do for the job...</source>
        <translation>Der Drucker wird gefragt, was er für den Auftrag kann...</translation>
    </message>
    <message>
        <source>This printer takes no options for a job: it prints every page once.</source>
        <translation>Dieser Drucker nimmt keine Optionen für einen Auftrag: Er druckt jede Seite einmal.</translation>
    </message>
    <message>
        <source>Looking for more printers...</source>
        <translation>Weitere Drucker werden gesucht...</translation>
    </message>
    <message>
        <source>Not a page range: pages are numbers and ranges separated by commas, such as 1-3,7 or 5-</source>
        <translation>Kein Seitenbereich: Seiten sind Zahlen und Bereiche, durch Kommas getrennt, etwa 1-3,7 oder 5-</translation>
    </message>
    <message>
        <source>Write the PDF file</source>
        <translation>PDF-Datei schreiben</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF-Dateien (*.pdf)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 ist schon vorhanden. Ersetzen?</translation>
    </message>
</context>
<context>
    <name>quira::RecentMenu</name>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>Load one of the files opened last</source>
        <translation>Eine der zuletzt geöffneten Dateien laden</translation>
    </message>
    <message>
        <source>&amp;Clear Recent Files</source>
        <translation>Liste &amp;leeren</translation>
    </message>
    <message>
        <source>Forget the files opened last</source>
        <translation>Die zuletzt geöffneten Dateien vergessen</translation>
    </message>
</context>
<context>
    <name>quira::platform::FontDialog</name>
    <message>
        <source>Sample</source>
        <translation>Beispiel</translation>
    </message>
    <message>
        <source>Select a Font</source>
        <translation>Schrift wählen</translation>
    </message>
    <message>
        <source>&amp;Font:</source>
        <translation>&amp;Schrift:</translation>
    </message>
    <message>
        <source>Font St&amp;yle:</source>
        <translation>Schrifts&amp;til:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>quira::platform::PrinterSetupDialog</name>
    <message>
        <source>Setup Printer</source>
        <translation>Drucker einrichten</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Wählen...</translation>
    </message>
    <message>
        <source>This printer cannot be reached now.</source>
        <translation>Dieser Drucker ist zurzeit nicht erreichbar.</translation>
    </message>
    <message>
        <source>&amp;Printer:</source>
        <translation>&amp;Drucker:</translation>
    </message>
    <message>
        <source>P&amp;aper:</source>
        <translation>&amp;Papier:</translation>
    </message>
    <message>
        <source>&amp;Orientation:</source>
        <translation>&amp;Ausrichtung:</translation>
    </message>
    <message>
        <source>&amp;Resolution:</source>
        <translation>Au&amp;flösung:</translation>
    </message>
    <message>
        <source>&amp;Folder:</source>
        <translation>&amp;Ordner:</translation>
    </message>
    <message>
        <source>%1 dpi</source>
        <translation>%1 dpi</translation>
    </message>
    <message>
        <source>Folder for the PDF files</source>
        <translation>Ordner für die PDF-Dateien</translation>
    </message>
</context>
<context>
    <name>quira::platform::QtMessagePresenter</name>
    <message>
        <source>No layout fits: longest line %1, %2, page %3 dots wide (%4)</source>
        <translation>Kein Layout passt: längste Zeile %1, %2, Seite %3 Punkte breit (%4)</translation>
    </message>
    <message>
        <source>no characters to size</source>
        <translation>keine Zeichen zu bemessen</translation>
    </message>
    <message>
        <source>the body font has no measure</source>
        <translation>die Textschrift hat kein Maß</translation>
    </message>
    <message>
        <source>characters narrower than a dot</source>
        <translation>Zeichen schmaler als ein Punkt</translation>
    </message>
    <message>
        <source>characters taller than the page</source>
        <translation>Zeichen höher als die Seite</translation>
    </message>
    <message>
        <source>Nothing to print: the document has no lines</source>
        <translation>Nichts zu drucken: Das Dokument hat keine Zeilen</translation>
    </message>
    <message>
        <source>Nothing to print: %1 has no lines</source>
        <translation>Nichts zu drucken: %1 hat keine Zeilen</translation>
    </message>
    <message numerus="yes">
        <source>%n character(s)</source>
        <translation>
            <numerusform>%n Zeichen</numerusform>
            <numerusform>%n Zeichen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n column(s)</source>
        <translation>
            <numerusform>%n Spalte</numerusform>
            <numerusform>%n Spalten</numerusform>
        </translation>
    </message>
    <message>
        <source>GetClipboardData()</source>
        <translation>GetClipboardData()</translation>
    </message>
    <message>
        <source>File open</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>GlobalAlloc failed</source>
        <translation>GlobalAlloc fehlgeschlagen</translation>
    </message>
    <message>
        <source>GlobalLock failed</source>
        <translation>GlobalLock fehlgeschlagen</translation>
    </message>
    <message>
        <source>GlobalReAlloc moved</source>
        <translation>GlobalReAlloc verschoben</translation>
    </message>
    <message>
        <source>Global strings full</source>
        <translation>Globale Zeichenketten voll</translation>
    </message>
    <message>
        <source>Global strings overflow</source>
        <translation>Überlauf der globalen Zeichenketten</translation>
    </message>
    <message>
        <source>Print out of memory</source>
        <translation>Drucken: zu wenig Arbeitsspeicher</translation>
    </message>
    <message>
        <source>Print out of disk space</source>
        <translation>Drucken: zu wenig Speicherplatz</translation>
    </message>
    <message>
        <source>Aborted in Print Manager</source>
        <translation>Im Druck-Manager abgebrochen</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>General Print</source>
        <translation>Allgemeiner Druckfehler</translation>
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
        <translation>FEHLER</translation>
    </message>
</context>
</TS>
