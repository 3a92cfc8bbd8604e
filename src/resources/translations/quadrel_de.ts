<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>BusMonitorPane</name>
    <message>
        <source>Bus monitor</source>
        <translation>Busmonitor</translation>
    </message>
    <message>
        <source>Bus monitor (the latest %1 reports)</source>
        <translation>Busmonitor (die letzten %1 Telegramme)</translation>
    </message>
    <message>
        <source>Reports on the bus</source>
        <translation>Telegramme am Bus</translation>
    </message>
    <message>
        <source>&amp;Pause</source>
        <translation>&amp;Anhalten</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>Lee&amp;ren</translation>
    </message>
    <message>
        <source>Cop&amp;y</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Sa&amp;ve…</source>
        <translation>S&amp;peichern…</translation>
    </message>
    <message>
        <source>Hold the view still; reports keep being kept</source>
        <translation>Ansicht anhalten; Telegramme werden weiter aufgezeichnet</translation>
    </message>
    <message>
        <source>Text (*.txt)|*.txt|All Files (*.*)|*.*||</source>
        <translation>Text (*.txt)|*.txt|Alle Dateien (*.*)|*.*||</translation>
    </message>
    <message>
        <source>The monitor&apos;s reports were not saved:<byte value="xd"/>
%1</source>
        <translation>Die Telegramme des Monitors wurden nicht gespeichert:<byte value="xd"/>
%1</translation>
    </message>
</context>
<context>
    <name>CChangeI2C</name>
    <message>
        <source>Change device address</source>
        <translation>Geräteadresse ändern</translation>
    </message>
    <message>
        <source>%1 (8Bit: %2)</source>
        <translation>%1 (8 Bit: %2)</translation>
    </message>
    <message>
        <source>Are you sure to change the device address?</source>
        <translation>Möchten Sie die Geräteadresse wirklich ändern?</translation>
    </message>
    <message>
        <source>Choose the new address from the list.</source>
        <translation>Wählen Sie die neue Adresse aus der Liste.</translation>
    </message>
    <message>
        <source>It was assigned a new I2C address.<byte value="xd"/>
Please perform a scan for I2C devices.</source>
        <translation>Die neue I2C-Adresse wurde vergeben.<byte value="xd"/>
Bitte durchsuchen Sie den Bus erneut nach Geräten.</translation>
    </message>
    <message>
        <source>New I2C address</source>
        <translation>Neue I2C-Adresse</translation>
    </message>
    <message>
        <source>No Quadrel answers at %1 after the change.</source>
        <translation>Nach der Änderung antwortet kein Quadrel an %1.</translation>
    </message>
    <message>
        <source>An error ocured, please try again.</source>
        <translation>Ein Fehler ist aufgetreten. Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Error during process</source>
        <translation>Fehler beim Vorgang</translation>
    </message>
    <message>
        <source>The address change went out, but it is not known whether the Quadrel took it: it may now be at %1 or at %2.<byte value="xd"/>
The bus is searched again to see where it is.</source>
        <translation>Die Adressänderung wurde gesendet, aber es ist nicht bekannt, ob der Quadrel sie übernommen hat: Er kann jetzt an %1 oder an %2 sein.<byte value="xd"/>
Der Bus wird erneut durchsucht, um zu sehen, wo er ist.</translation>
    </message>
</context>
<context>
    <name>CCompareDlg</name>
    <message>
        <source>%1 (a store writes %2)</source>
        <translation>%1 (Speichern schreibt %2)</translation>
    </message>
    <message>
        <source>The Quadrel at %1 holds the settings of %2.</source>
        <translation>Der Quadrel an %1 hat die Einstellungen aus %2.</translation>
    </message>
    <message>
        <source>1 setting differs</source>
        <translation>1 Einstellung weicht ab</translation>
    </message>
    <message>
        <source>%1 settings differ</source>
        <translation>%1 Einstellungen weichen ab</translation>
    </message>
    <message>
        <source>%1 between the Quadrel at %2 and %3.</source>
        <translation>%1 zwischen dem Quadrel an %2 und %3.</translation>
    </message>
    <message>
        <source>Compare with %1</source>
        <translation>Vergleich mit %1</translation>
    </message>
    <message>
        <source>Settings of the Quadrel and the file</source>
        <translation>Einstellungen des Quadrel und der Datei</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Einstellung</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Differs</source>
        <translation>Weicht ab</translation>
    </message>
    <message>
        <source>differs</source>
        <translation>weicht ab</translation>
    </message>
    <message>
        <source>same</source>
        <translation>gleich</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>CIdentifyDlg</name>
    <message>
        <source>Identify device</source>
        <translation>Gerät identifizieren</translation>
    </message>
    <message>
        <source>Time shown</source>
        <translation>Verstrichene Zeit</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Stopp</translation>
    </message>
    <message>
        <source>The Quadrel at %1 is showing itself:
its outputs blink for %2 seconds.</source>
        <translation>Der Quadrel an %1 gibt sich zu erkennen:
seine Ausgänge blinken %2 Sekunden lang.</translation>
    </message>
    <message>
        <source>Putting the Quadrel back as it was...</source>
        <translation>Der Quadrel wird in seinen vorherigen Zustand versetzt …</translation>
    </message>
</context>
<context>
    <name>CInstallationDlg</name>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Replace driver</source>
        <translation>Treiber ersetzen</translation>
    </message>
    <message>
        <source>failed: %1 answers there now; nothing was written</source>
        <translation>fehlgeschlagen: dort antwortet jetzt %1; nichts geschrieben</translation>
    </message>
    <message>
        <source>failed: %1</source>
        <translation>fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>failed: reads back otherwise than written (%1)</source>
        <translation>fehlgeschlagen: Zurückgelesenes weicht vom Geschriebenen ab (%1)</translation>
    </message>
    <message>
        <source>restored: stored and read back</source>
        <translation>wiederhergestellt: gespeichert und zurückgelesen</translation>
    </message>
    <message>
        <source>missing: not on the bus, not restored</source>
        <translation>fehlt: nicht am Bus, nicht wiederhergestellt</translation>
    </message>
    <message>
        <source>new: not in the snapshot, left alone</source>
        <translation>neu: nicht im Snapshot, bleibt unverändert</translation>
    </message>
    <message>
        <source>replaces %1: holds the saved settings</source>
        <translation>ersetzt %1: hat die Einstellungen aus dem Snapshot</translation>
    </message>
    <message>
        <source>not restored: it is not the saved driver %1 (Replace driver… prepares a new driver alone on a bus)</source>
        <translation>nicht wiederhergestellt: nicht der Treiber %1 aus dem Snapshot („Treiber ersetzen…“ richtet einen neuen Treiber ein, der allein an einem Bus hängt)</translation>
    </message>
    <message>
        <source>will write its saved settings again (it holds them), then store</source>
        <translation>erhält die Einstellungen aus dem Snapshot erneut (hat sie bereits) und speichert dann dauerhaft</translation>
    </message>
    <message>
        <source>will write %1, then store</source>
        <translation>erhält %1 und speichert dann dauerhaft</translation>
    </message>
    <message>
        <source>; it keeps its place (saved at %1)</source>
        <translation>; behält seinen Platz (im Snapshot an %1)</translation>
    </message>
    <message>
        <source>refused: %1</source>
        <translation>abgelehnt: %1</translation>
    </message>
    <message>
        <source>not restored: this serial answers at more than one place</source>
        <translation>nicht wiederhergestellt: diese Seriennummer antwortet an mehreren Stellen</translation>
    </message>
    <message>
        <source> Nothing was written: a restore needs every driver read.</source>
        <translation> Es wurde nichts geschrieben: Zum Wiederherstellen müssen alle Treiber gelesen sein.</translation>
    </message>
    <message>
        <source>Nothing was written: a driver of %1 cannot be restored (the State column says why).</source>
        <translation>Es wurde nichts geschrieben: Ein Treiber aus %1 kann nicht wiederhergestellt werden (Grund: siehe Spalte „Status“).</translation>
    </message>
    <message>
        <source>No driver of %1 is on the bus; nothing was written.</source>
        <translation>Kein Treiber aus %1 ist am Bus; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>All existing data will be overwritten.<byte value="xd"/>
Write the settings of %1 into %2 and store them?<byte value="xd"/>
The State column shows what each one gets.</source>
        <translation>Alle vorhandenen Daten werden überschrieben.<byte value="xd"/>
Die Einstellungen aus %1 in %2 schreiben und dauerhaft speichern?<byte value="xd"/>
Die Spalte „Status“ zeigt, was jeder Treiber erhält.</translation>
    </message>
    <message>
        <source>1 driver</source>
        <translation>1 Treiber</translation>
    </message>
    <message>
        <source>these %1 drivers</source>
        <translation>diese %1 Treiber</translation>
    </message>
    <message>
        <source>Nothing was written.</source>
        <translation>Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>restoring…</source>
        <translation>wird wiederhergestellt…</translation>
    </message>
    <message>
        <source>Restoring %1 of %2: %3…</source>
        <translation>Wiederherstellung %1 von %2: %3…</translation>
    </message>
    <message>
        <source>not done: stopped before its writes; nothing was written</source>
        <translation>nicht ausgeführt: vor dem Schreiben gestoppt; nichts geschrieben</translation>
    </message>
    <message>
        <source>Restored %1 from %2: each stored and read back.%3</source>
        <translation>%1 aus %2 wiederhergestellt: jeweils gespeichert und zurückgelesen.%3</translation>
    </message>
    <message>
        <source> %1 of the snapshot not restored: missing or replaced (see their rows).</source>
        <translation> %1 aus dem Snapshot nicht wiederhergestellt: fehlend oder ersetzt (siehe jeweilige Zeile).</translation>
    </message>
    <message>
        <source>%1The installation was not restored in full: %2 restored, %3 failed, %4 not done. The State column says why.</source>
        <translation>%1Die Anlage wurde nicht vollständig wiederhergestellt: %2 wiederhergestellt, %3 fehlgeschlagen, %4 nicht ausgeführt. Grund: siehe Spalte „Status“.</translation>
    </message>
    <message>
        <source>Stopped. </source>
        <translation>Gestoppt. </translation>
    </message>
    <message>
        <source>Several drivers are missing: choose the row of the one to replace.</source>
        <translation>Mehrere Treiber fehlen: Wählen Sie die Zeile des zu ersetzenden Treibers.</translation>
    </message>
    <message>
        <source>The interface modules changed since the bus was read: read it again first.</source>
        <translation>Die Schnittstellenmodule haben sich seit dem Lesen des Busses geändert: Lesen Sie den Bus zuerst erneut.</translation>
    </message>
    <message>
        <source>Put the new driver alone on the bus of a module (no other driver on that bus), read the bus, then choose Replace driver again. The address change goes to the general-call address, which every driver on a bus takes.</source>
        <translation>Schließen Sie den neuen Treiber allein an den Bus eines Moduls an (kein anderer Treiber an diesem Bus), lesen Sie den Bus und wählen Sie dann erneut „Treiber ersetzen“. Die Adressänderung geht an die General-Call-Adresse, auf die jeder Treiber am Bus reagiert.</translation>
    </message>
    <message>
        <source>%1 modules each hold a new driver alone on their bus: leave only the one to use, read the bus, then choose Replace driver again.</source>
        <translation>An %1 Modulen hängt jeweils ein neuer Treiber allein am Bus: Lassen Sie nur den zu verwendenden angeschlossen, lesen Sie den Bus und wählen Sie dann erneut „Treiber ersetzen“.</translation>
    </message>
    <message>
        <source>Scanning the bus of module %1…</source>
        <translation>Bus von Modul %1 wird durchsucht…</translation>
    </message>
    <message>
        <source>stays at %1</source>
        <translation>bleibt an %1</translation>
    </message>
    <message>
        <source>moves from %1 to %2</source>
        <translation>wechselt von %1 auf %2</translation>
    </message>
    <message>
        <source>%1 takes the place of %2: it %3 and gets the settings %2 has in %4.<byte value="xd"/>
All existing data will be overwritten.<byte value="xd"/>
Give the driver on the bus this address and these settings, and store them?</source>
        <translation>%1 nimmt den Platz von %2 ein: Er %3 und erhält die Einstellungen, die %2 in %4 hat.<byte value="xd"/>
Alle vorhandenen Daten werden überschrieben.<byte value="xd"/>
Dem Treiber am Bus diese Adresse und diese Einstellungen geben und dauerhaft speichern?</translation>
    </message>
    <message>
        <source>Writing %1…</source>
        <translation>Schreiben: %1…</translation>
    </message>
    <message>
        <source><byte value="xd"/>
  %1: %2 written, %3 read back</source>
        <translation><byte value="xd"/>
  %1: %2 geschrieben, %3 zurückgelesen</translation>
    </message>
    <message>
        <source>Not replaced: %1</source>
        <translation>Nicht ersetzt: %1</translation>
    </message>
    <message>
        <source>%1 now holds the place and the settings of %2 (%3), stored and read back. Put it in the installation and read the bus.</source>
        <translation>%1 hat jetzt Platz und Einstellungen von %2 (%3), gespeichert und zurückgelesen. Bauen Sie ihn in die Anlage ein und lesen Sie den Bus.</translation>
    </message>
    <message>
        <source>replaced by %1 on module %2: stored and read back</source>
        <translation>ersetzt durch %1 an Modul %2: gespeichert und zurückgelesen</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Modul</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Channels on</source>
        <translation>Aktive Kanäle</translation>
    </message>
    <message>
        <source>Current 1</source>
        <translation>Strom 1</translation>
    </message>
    <message>
        <source>Current 2</source>
        <translation>Strom 2</translation>
    </message>
    <message>
        <source>Current 3</source>
        <translation>Strom 3</translation>
    </message>
    <message>
        <source>Current 4</source>
        <translation>Strom 4</translation>
    </message>
    <message>
        <source>Start slot</source>
        <translation>Startadresse</translation>
    </message>
    <message>
        <source>Channel count</source>
        <translation>Kanalanzahl</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>%1 (saved %2)</source>
        <translation>%1 (Snapshot: %2)</translation>
    </message>
    <message>
        <source>Differs from the snapshot, which has %1</source>
        <translation>Weicht vom Snapshot ab, dort: %1</translation>
    </message>
    <message>
        <source>Installation</source>
        <translation>Anlage</translation>
    </message>
    <message>
        <source>Snapshot (*.json)|*.json|All Files (*.*)|*.*||</source>
        <translation>Snapshot (*.json)|*.json|Alle Dateien (*.*)|*.*||</translation>
    </message>
    <message>
        <source>%1 drivers</source>
        <translation>%1 Treiber</translation>
    </message>
    <message>
        <source>1 module</source>
        <translation>1 Modul</translation>
    </message>
    <message>
        <source>%1 modules</source>
        <translation>%1 Module</translation>
    </message>
    <message>
        <source>module %1, %2</source>
        <translation>Modul %1, %2</translation>
    </message>
    <message>
        <source>Drivers of the installation</source>
        <translation>Treiber der Anlage</translation>
    </message>
    <message>
        <source>Read the bus to see every driver.</source>
        <translation>Lesen Sie den Bus, um alle Treiber zu sehen.</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>&amp;Read bus</source>
        <translation>Bus &amp;lesen</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>S&amp;topp</translation>
    </message>
    <message>
        <source>S&amp;how in main window</source>
        <translation>Im &amp;Hauptfenster zeigen</translation>
    </message>
    <message>
        <source>&amp;Save snapshot…</source>
        <translation>Snapshot &amp;speichern…</translation>
    </message>
    <message>
        <source>&amp;Compare with snapshot…</source>
        <translation>Mit Snapshot &amp;vergleichen…</translation>
    </message>
    <message>
        <source>R&amp;estore…</source>
        <translation>&amp;Wiederherstellen…</translation>
    </message>
    <message>
        <source>Re&amp;place driver…</source>
        <translation>Treiber &amp;ersetzen…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Stop after the driver in progress</source>
        <translation>Nach dem gerade bearbeiteten Treiber stoppen</translation>
    </message>
    <message>
        <source>Select the driver of the chosen row in the main window (Enter)</source>
        <translation>Treiber der gewählten Zeile im Hauptfenster auswählen (Eingabetaste)</translation>
    </message>
    <message>
        <source>Give a new driver, alone on the bus of a module, the place and settings of a missing one</source>
        <translation>Einem neuen Treiber, der allein am Bus eines Moduls hängt, Platz und Einstellungen eines fehlenden Treibers geben</translation>
    </message>
    <message>
        <source>No interface module is connected: choose Connect in the main window first.</source>
        <translation>Kein Schnittstellenmodul verbunden: Wählen Sie zuerst im Hauptfenster „Verbinden“.</translation>
    </message>
    <message>
        <source>Reading the bus…</source>
        <translation>Bus wird gelesen…</translation>
    </message>
    <message>
        <source>Reading the bus of module %1 of %2…</source>
        <translation>Bus wird gelesen: Modul %1 von %2…</translation>
    </message>
    <message>
        <source>read</source>
        <translation>gelesen</translation>
    </message>
    <message>
        <source>not read: %1</source>
        <translation>nicht gelesen: %1</translation>
    </message>
    <message>
        <source>Stopped: %1 read before the stop; the table does not show the whole installation.</source>
        <translation>Gestoppt: %1 vor dem Stopp gelesen; die Tabelle zeigt nicht die ganze Anlage.</translation>
    </message>
    <message>
        <source>The interface module %1 stopped answering; %2 read before it. Check its connection and read again.</source>
        <translation>Das Schnittstellenmodul %1 antwortet nicht mehr; %2 zuvor gelesen. Prüfen Sie die Verbindung und lesen Sie erneut.</translation>
    </message>
    <message>
        <source>%1 read; %2 could not be read (the State column says why).</source>
        <translation>%1 gelesen; %2 nicht gelesen (Grund: siehe Spalte „Status“).</translation>
    </message>
    <message>
        <source>%1 on %2 read.</source>
        <translation>%1 gelesen (%2).</translation>
    </message>
    <message>
        <source>The snapshot was not saved: %1</source>
        <translation>Der Snapshot wurde nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>The snapshot was not saved:<byte value="xd"/>
%1</source>
        <translation>Der Snapshot wurde nicht gespeichert:<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <source>Saved %1 on %2 to %3.</source>
        <translation>%1 (%2) in %3 gespeichert.</translation>
    </message>
    <message>
        <source>%1 was not read: %2</source>
        <translation>%1 wurde nicht gelesen: %2</translation>
    </message>
    <message>
        <source>Compare with snapshot</source>
        <translation>Mit Snapshot vergleichen</translation>
    </message>
    <message>
        <source> Nothing was compared: the comparison needs every driver read.</source>
        <translation> Es wurde nichts verglichen: Für den Vergleich müssen alle Treiber gelesen sein.</translation>
    </message>
    <message>
        <source>as saved</source>
        <translation>wie im Snapshot</translation>
    </message>
    <message>
        <source>missing: not on the bus</source>
        <translation>fehlt: nicht am Bus</translation>
    </message>
    <message>
        <source>new: not in the snapshot</source>
        <translation>neu: nicht im Snapshot</translation>
    </message>
    <message>
        <source>differs: %1</source>
        <translation>weicht ab: %1</translation>
    </message>
    <message>
        <source>moved: saved at %1%2</source>
        <translation>verschoben: im Snapshot an %1%2</translation>
    </message>
    <message>
        <source>replaces %1: %2</source>
        <translation>ersetzt %1: %2</translation>
    </message>
    <message>
        <source>holds its settings</source>
        <translation>hat dessen Einstellungen</translation>
    </message>
    <message>
        <source>The bus holds the installation of %1 (%2).</source>
        <translation>Der Bus entspricht der Anlage aus %1 (%2).</translation>
    </message>
    <message>
        <source>%1 changed</source>
        <translation>%1 geändert</translation>
    </message>
    <message>
        <source>%1 moved</source>
        <translation>%1 verschoben</translation>
    </message>
    <message>
        <source>%1 replaced</source>
        <translation>%1 ersetzt</translation>
    </message>
    <message>
        <source>%1 missing</source>
        <translation>%1 fehlend</translation>
    </message>
    <message>
        <source>%1 new</source>
        <translation>%1 neu</translation>
    </message>
    <message>
        <source>The bus differs from %1: %2.</source>
        <translation>Der Bus weicht von %1 ab: %2.</translation>
    </message>
    <message>
        <source>The snapshot was not read:<byte value="xd"/>
%1</source>
        <translation>Der Snapshot wurde nicht gelesen:<byte value="xd"/>
%1</translation>
    </message>
</context>
<context>
    <name>CTab2</name>
    <message>
        <source>Channel %1 level %2</source>
        <translation>Kanal %1 Dimmwert %2</translation>
    </message>
    <message>
        <source>Channel 4 shows the level it showed before.</source>
        <translation>Kanal 4 zeigt den vorherigen Dimmwert.</translation>
    </message>
    <message>
        <source>Channels %1 to 4 show the levels they showed before.</source>
        <translation>Die Kanäle %1 bis 4 zeigen die vorherigen Dimmwerte.</translation>
    </message>
    <message>
        <source>The level of channel %1 could not be read: %2.<byte value="xd"/>
%3</source>
        <translation>Der Dimmwert von Kanal %1 konnte nicht gelesen werden: %2.<byte value="xd"/>
%3</translation>
    </message>
    <message>
        <source>Error during operation</source>
        <translation>Fehler beim Vorgang</translation>
    </message>
</context>
<context>
    <name>CTab3</name>
    <message>
        <source>DMX start slot %1</source>
        <translation>DMX-Startadresse %1</translation>
    </message>
    <message>
        <source>Output type %1</source>
        <translation>Dimmkurve %1</translation>
    </message>
</context>
<context>
    <name>CTab5</name>
    <message>
        <source>Sequencs Files (*.xseq)|*.xseq|All Files (*.*)|*.*||</source>
        <translation>Sequenzdateien (*.xseq)|*.xseq|Alle Dateien (*.*)|*.*||</translation>
    </message>
    <message>
        <source>Nothing was sent to the Quadrel.</source>
        <translation>An den Quadrel wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Existing sequence will be overwritten.
Do you want to continue?</source>
        <translation>Die vorhandene Sequenz wird überschrieben.
Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Overwrite sequence</source>
        <translation>Sequenz überschreiben</translation>
    </message>
    <message>
        <source>Errur during write operation.<byte value="xd"/>
%1.</source>
        <translation>Fehler beim Schreiben.<byte value="xd"/>
%1.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Sequence overwritten.</source>
        <translation>Sequenz überschrieben.</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Erfolg</translation>
    </message>
</context>
<context>
    <name>CTab6</name>
    <message>
        <source>Quadrel LED driver</source>
        <translation>Quadrel-LED-Treiber</translation>
    </message>
    <message>
        <source>Light motif</source>
        <translation>Lichtmotiv</translation>
    </message>
</context>
<context>
    <name>CWaitDlg</name>
    <message>
        <source>Please wait...</source>
        <translation>Bitte warten …</translation>
    </message>
</context>
<context>
    <name>CqdrconfiguratorApp</name>
    <message>
        <source>The simulated bench was not saved, so what was changed on it is lost:<byte value="xd"/>
%1</source>
        <translation>Der simulierte Prüfstand wurde nicht gespeichert; die daran vorgenommenen Änderungen gehen verloren:<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <source>Simulated bench</source>
        <translation>Simulierter Prüfstand</translation>
    </message>
</context>
<context>
    <name>CqdrconfiguratorDlg</name>
    <message>
        <source>Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||</source>
        <translation>Konfigurationsdateien (*.cfg)|*.cfg|Alle Dateien (*.*)|*.*||</translation>
    </message>
    <message>
        <source>%1.<byte value="xd"/>
Nothing was loaded.</source>
        <translation>%1.<byte value="xd"/>
Es wurde nichts geladen.</translation>
    </message>
    <message>
        <source>Load configuration</source>
        <translation>Konfiguration laden</translation>
    </message>
    <message>
        <source>Loaded %1; not stored yet</source>
        <translation>%1 geladen; noch nicht im Quadrel gespeichert</translation>
    </message>
    <message>
        <source>Compare with file</source>
        <translation>Mit Datei vergleichen</translation>
    </message>
    <message>
        <source>The comparison failed: %1.<byte value="xd"/>
Nothing was compared.</source>
        <translation>Der Vergleich ist fehlgeschlagen: %1.<byte value="xd"/>
Es wurde nichts verglichen.</translation>
    </message>
    <message>
        <source>%1.<byte value="xd"/>
The configuration was not saved. An existing file was left as it was.</source>
        <translation>%1.<byte value="xd"/>
Die Konfiguration wurde nicht gespeichert. Eine vorhandene Datei bleibt unverändert.</translation>
    </message>
    <message>
        <source>Save configuration</source>
        <translation>Konfiguration speichern</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>In %1 gespeichert</translation>
    </message>
    <message>
        <source>Save data permanent</source>
        <translation>Daten dauerhaft speichern</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source>The Quadrel at %1</source>
        <translation>Der Quadrel an %1</translation>
    </message>
    <message>
        <source>The settings may not have been stored: %1 after the store command.<byte value="xd"/>
%2 may keep its new settings or its old ones. Use Read configuration once it answers again, and store again.</source>
        <translation>Die Einstellungen wurden möglicherweise nicht gespeichert. Nach dem Speicherbefehl trat ein Fehler auf: %1.<byte value="xd"/>
%2 hat möglicherweise die neuen oder noch die alten Einstellungen. Wählen Sie „Konfiguration lesen“, sobald er wieder antwortet, und speichern Sie dann erneut.</translation>
    </message>
    <message>
        <source>The settings were not stored: %1.</source>
        <translation>Die Einstellungen wurden nicht gespeichert: %1.</translation>
    </message>
    <message>
        <source>Its registers may already hold these loaded values: %1. It runs with them until it is reset or loses power.</source>
        <translation>Die Register des Treibers enthalten möglicherweise bereits diese geladenen Werte: %1. Er arbeitet damit bis zu einem Reset oder einer Unterbrechung der Spannungsversorgung.</translation>
    </message>
    <message>
        <source>%1 keeps its old stored settings until a store succeeds.</source>
        <translation>%1 behält seine bisher gespeicherten Einstellungen, bis das Speichern erfolgreich ist.</translation>
    </message>
    <message>
        <source>All existing data will be overwritten.
Do you want to continue?</source>
        <translation>Alle vorhandenen Daten werden überschrieben.
Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Store data into Quadrel</source>
        <translation>Daten im Quadrel speichern</translation>
    </message>
    <message>
        <source>Stored in %1</source>
        <translation>In %1 gespeichert</translation>
    </message>
    <message>
        <source>Write to Quadrel successfully</source>
        <translation>Die Daten wurden erfolgreich in den Quadrel geschrieben.</translation>
    </message>
    <message>
        <source>Not stored in %1</source>
        <translation>Nicht in %1 gespeichert</translation>
    </message>
    <message>
        <source>Read data from Quadrel</source>
        <translation>Daten aus dem Quadrel lesen</translation>
    </message>
    <message>
        <source>Search for Quadrel</source>
        <translation>Quadrel suchen</translation>
    </message>
    <message>
        <source>The interface module stopped answering during the search.<byte value="xd"/>
Please check its connection and try again.</source>
        <translation>Das Schnittstellenmodul hat während der Suche nicht mehr geantwortet.<byte value="xd"/>
Bitte prüfen Sie den Anschluss des Moduls und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>No Quadrel found on I2C-Bus.<byte value="xd"/>
Please connect a Quadrel and try again.</source>
        <translation>Kein Quadrel am I2C-Bus gefunden.<byte value="xd"/>
Bitte schließen Sie einen Quadrel an und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>No device found</source>
        <translation>Kein Gerät gefunden</translation>
    </message>
    <message>
        <source>%1.<byte value="xd"/>
Close the other program or let it finish, then choose Connect again.</source>
        <translation>%1.<byte value="xd"/>
Schließen Sie das andere Programm oder warten Sie, bis es beendet ist, und wählen Sie dann erneut „Verbinden“.</translation>
    </message>
    <message>
        <source>Interface in use</source>
        <translation>Schnittstelle belegt</translation>
    </message>
    <message>
        <source>No Viaport found.<byte value="xd"/>
Please connect an Viaport try again</source>
        <translation>Kein Viaport gefunden.<byte value="xd"/>
Bitte schließen Sie einen Viaport an und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>No interface found</source>
        <translation>Keine Schnittstelle gefunden</translation>
    </message>
    <message>
        <source>Channel %1 on</source>
        <translation>Kanal %1 ein</translation>
    </message>
    <message>
        <source>Channel %1 off</source>
        <translation>Kanal %1 aus</translation>
    </message>
    <message>
        <source>You will change the output current. This could damage the LED (max. current of LED!). Do you want to continue?</source>
        <translation>Sie ändern den Ausgangsstrom. Dies kann die LED beschädigen (maximalen LED-Strom beachten!). Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Change Current (volatile)</source>
        <translation>Strom ändern (flüchtig)</translation>
    </message>
    <message>
        <source>Currents written to %1</source>
        <translation>Ströme in %1 geschrieben</translation>
    </message>
    <message>
        <source>Currents not written to %1</source>
        <translation>Ströme nicht in %1 geschrieben</translation>
    </message>
    <message>
        <source>The currents were not written: %1.</source>
        <translation>Die Ströme wurden nicht geschrieben: %1.</translation>
    </message>
    <message>
        <source>Its control register could not be put back and still lets the next current write through (bit 7 of register 0x0B). Use Soft reset or Read configuration.</source>
        <translation>Das Steuerregister des Treibers konnte nicht wiederhergestellt werden und lässt den nächsten Schreibvorgang für Ströme weiterhin zu (Bit 7 in Register 0x0B). Führen Sie einen Soft-Reset aus oder wählen Sie „Konfiguration lesen“.</translation>
    </message>
    <message>
        <source>Error during operation</source>
        <translation>Fehler während des Vorgangs</translation>
    </message>
    <message>
        <source>Read current</source>
        <translation>Strom lesen</translation>
    </message>
    <message>
        <source>An error has occurred. Please try again.</source>
        <translation>Ein Fehler ist aufgetreten. Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Currents read from %1</source>
        <translation>Ströme aus %1 gelesen</translation>
    </message>
    <message>
        <source>DALI / DMX channels %1</source>
        <translation>DALI-/DMX-Kanalanzahl %1</translation>
    </message>
    <message>
        <source>Read device informations</source>
        <translation>Geräteinformationen lesen</translation>
    </message>
    <message>
        <source>Read from %1</source>
        <translation>%1 ausgelesen</translation>
    </message>
    <message>
        <source>Not read from %1</source>
        <translation>%1 nicht ausgelesen</translation>
    </message>
    <message>
        <source>The read-out failed: %1.<byte value="xd"/>
Values it did not get are left empty. Choose the device again or search again.</source>
        <translation>Das Auslesen ist fehlgeschlagen: %1.<byte value="xd"/>
Nicht empfangene Werte bleiben leer. Wählen Sie das Gerät erneut aus oder durchsuchen Sie den Bus erneut.</translation>
    </message>
    <message>
        <source>%1 mode</source>
        <translation>Modus %1</translation>
    </message>
    <message>
        <source>Not started: the main window is busy on the bus. Try again when it has finished.</source>
        <translation>Nicht gestartet: Das Hauptfenster greift gerade auf den Bus zu. Versuchen Sie es erneut, wenn der Vorgang abgeschlossen ist.</translation>
    </message>
    <message>
        <source>Nothing was written: the loaded configuration still waits for its store.</source>
        <translation>Es wurde nichts geschrieben: Die geladene Konfiguration ist noch nicht im Quadrel gespeichert.</translation>
    </message>
    <message>
        <source>%1 - %2 (loaded, not stored)</source>
        <translation>%1 - %2 (geladen, nicht gespeichert)</translation>
    </message>
    <message>
        <source>The configuration loaded from %1 has not been stored in the Quadrel.<byte value="xd"/>
Do you want to discard it?</source>
        <translation>Die aus %1 geladene Konfiguration wurde nicht im Quadrel gespeichert.<byte value="xd"/>
Möchten Sie sie verwerfen?</translation>
    </message>
    <message>
        <source>Configuration not stored</source>
        <translation>Konfiguration nicht gespeichert</translation>
    </message>
    <message>
        <source>Change the mode and the settings for the selected mode</source>
        <translation>Modus und Einstellungen für den gewählten Modus ändern</translation>
    </message>
    <message>
        <source>Write data to Quadrel (permanent)</source>
        <translation>Daten in den Quadrel schreiben (dauerhaft)</translation>
    </message>
    <message>
        <source>Write current to Quadrel (temporary)</source>
        <translation>Strom in den Quadrel schreiben (temporär)</translation>
    </message>
    <message>
        <source>Read current from Quadrel</source>
        <translation>Strom aus dem Quadrel lesen</translation>
    </message>
    <message>
        <source>I2C Mode</source>
        <translation>I2C-Modus</translation>
    </message>
    <message>
        <source>DMX Mode</source>
        <translation>DMX-Modus</translation>
    </message>
    <message>
        <source>DALI Mode</source>
        <translation>DALI-Modus</translation>
    </message>
    <message>
        <source>Sequence Mode</source>
        <translation>Sequenzmodus</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Installation</source>
        <translation>Anlage</translation>
    </message>
    <message>
        <source>Installation: every driver on every module</source>
        <translation>Anlage: alle Treiber an allen Modulen</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>Change device address</source>
        <translation>Geräteadresse ändern</translation>
    </message>
    <message>
        <source>The device could not be identified: %1.<byte value="xd"/>
Nothing was changed in it.</source>
        <translation>Das Gerät konnte nicht identifiziert werden: %1.<byte value="xd"/>
Am Gerät wurde nichts geändert.</translation>
    </message>
    <message>
        <source>Identify stopped: the Quadrel at %1 stopped answering.</source>
        <translation>Identifizieren abgebrochen: Der Quadrel an %1 antwortet nicht mehr.</translation>
    </message>
    <message>
        <source>Identify stopped part-way: %1.</source>
        <translation>Identifizieren vorzeitig abgebrochen: %1.</translation>
    </message>
    <message>
        <source>It was put back as it was.</source>
        <translation>Der Quadrel wurde in seinen vorherigen Zustand zurückversetzt.</translation>
    </message>
    <message>
        <source>it reads back other values than it had</source>
        <translation>er liefert beim Zurücklesen andere Werte als zuvor</translation>
    </message>
    <message>
        <source>The Quadrel at %1 could not be put back as it was%2.<byte value="xd"/>
It may still be blinking or at full level. Use Read configuration to see what it holds, or Soft reset.</source>
        <translation>Der Quadrel an %1 konnte nicht in seinen vorherigen Zustand zurückversetzt werden%2.<byte value="xd"/>
Er blinkt möglicherweise noch oder leuchtet mit maximalem Dimmwert. Wählen Sie „Konfiguration lesen“, um seine aktuellen Werte zu sehen, oder führen Sie einen Soft-Reset aus.</translation>
    </message>
    <message>
        <source>Do you really want to reset the device?</source>
        <translation>Möchten Sie das Gerät wirklich zurücksetzen?</translation>
    </message>
    <message>
        <source>Reset device</source>
        <translation>Gerät zurücksetzen</translation>
    </message>
    <message>
        <source>The channel test failed: %1.</source>
        <translation>Der Kanaltest ist fehlgeschlagen: %1.</translation>
    </message>
    <message>
        <source>Test channels</source>
        <translation>Kanäle testen</translation>
    </message>
    <message>
        <source>Channels of %1 tested</source>
        <translation>Kanäle von %1 getestet</translation>
    </message>
    <message>
        <source>Test output of channel 1 to 4:</source>
        <translation>Test der Ausgänge von Kanal 1 bis 4:</translation>
    </message>
    <message>
        <source>Channel %1: %2</source>
        <translation>Kanal %1: %2</translation>
    </message>
    <message>
        <source>Identified %1</source>
        <translation>%1 identifiziert</translation>
    </message>
    <message>
        <source>Identify device</source>
        <translation>Gerät identifizieren</translation>
    </message>
    <message>
        <source>All to I2C</source>
        <translation>Alle auf I2C</translation>
    </message>
    <message>
        <source>All to DMX</source>
        <translation>Alle auf DMX</translation>
    </message>
    <message>
        <source>All to DALI</source>
        <translation>Alle auf DALI</translation>
    </message>
    <message>
        <source>All to Sequence</source>
        <translation>Alle auf Sequenz</translation>
    </message>
    <message>
        <source>%1 sent to every driver on the bus</source>
        <translation>„%1“ an alle Treiber am Bus gesendet</translation>
    </message>
    <message>
        <source>%1 went out on the bus; then the interface module stopped answering</source>
        <translation>„%1“ auf den Bus gesendet; danach hat das Schnittstellenmodul nicht mehr geantwortet</translation>
    </message>
    <message>
        <source>%1 did not go out on the bus</source>
        <translation>„%1“ nicht auf den Bus gesendet</translation>
    </message>
    <message>
        <source>%1 went out on the bus; the selected driver did not answer afterwards</source>
        <translation>„%1“ auf den Bus gesendet; der ausgewählte Treiber hat danach nicht geantwortet</translation>
    </message>
    <message>
        <source>%1 went out to every driver on the bus, but %2 afterwards.<byte value="xd"/>
The window still shows the mode it knew. Search again to see which drivers answer.</source>
        <translation>„%1“ wurde an alle Treiber am Bus gesendet, danach trat jedoch ein Fehler auf: %2.<byte value="xd"/>
Das Fenster zeigt weiterhin den zuletzt bekannten Modus. Durchsuchen Sie den Bus erneut, um zu sehen, welche Treiber antworten.</translation>
    </message>
    <message>
        <source>No Quadrel has been found on the bus. Please connect one device, search for devices and try again.</source>
        <translation>Am Bus wurde kein Quadrel gefunden. Bitte schließen Sie ein Gerät an, suchen Sie nach Geräten und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Two or more devices found. Please only connect one device, search for devices and try again.</source>
        <translation>Zwei oder mehr Geräte gefunden. Bitte schließen Sie nur ein Gerät an, suchen Sie nach Geräten und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>%1 did not go through: %2</source>
        <translation>%1 nicht übertragen: %2</translation>
    </message>
    <message>
        <source>it took no request</source>
        <translation>es hat keine Anfrage angenommen</translation>
    </message>
    <message>
        <source>no reply came through it</source>
        <translation>es hat keine Antwort weitergeleitet</translation>
    </message>
    <message>
        <source>The interface module stopped answering: %1.<byte value="xd"/>
The window is no longer connected. Check the module and its cable, then choose Connect.</source>
        <translation>Das Schnittstellenmodul antwortet nicht mehr: %1.<byte value="xd"/>
Das Fenster ist nicht mehr verbunden. Prüfen Sie das Modul und sein Kabel und wählen Sie dann „Verbinden“.</translation>
    </message>
    <message>
        <source>Interface lost</source>
        <translation>Schnittstelle getrennt</translation>
    </message>
    <message>
        <source>%1.<byte value="xd"/>
The list may lack drivers there. Please search again; choose a driver from the list to work on it.</source>
        <translation>%1.<byte value="xd"/>
Dort können Treiber in der Liste fehlen. Bitte suchen Sie erneut; wählen Sie einen Treiber aus der Liste, um mit ihm zu arbeiten.</translation>
    </message>
    <message>
        <source>%1, so another driver may be on the bus. Please search for devices again and try again.</source>
        <translation>%1, daher kann ein weiterer Treiber am Bus sein. Bitte suchen Sie erneut nach Geräten und versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <source>Its control register may still let the next current write through (bit 7 of register 0x0B): it could not be put back or read. Use Soft reset or Read configuration.</source>
        <translation>Sein Steuerregister lässt den nächsten Stromwert möglicherweise noch durch (Bit 7 von Register 0x0B): Es konnte weder zurückgesetzt noch gelesen werden. Verwenden Sie „Soft-Reset“ oder „Konfiguration lesen“.</translation>
    </message>
    <message>
        <source>%1 may have gone out on the bus: the interface module gave no reply, so the drivers may have switched. Search again to see.</source>
        <translation>%1 wurde möglicherweise auf den Bus gesendet: Das Schnittstellenmodul gab keine Antwort, die Treiber haben also vielleicht umgeschaltet. Suchen Sie erneut, um es zu sehen.</translation>
    </message>
    <message>
        <source>It is not known whether %1 went through: %2</source>
        <translation>Es ist nicht bekannt, ob %1 angekommen ist: %2</translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>Channel 1 current (mA)</source>
        <translation>Kanal 1 Strom (mA)</translation>
    </message>
    <message>
        <source>Channel 2 current (mA)</source>
        <translation>Kanal 2 Strom (mA)</translation>
    </message>
    <message>
        <source>Channel 3 current (mA)</source>
        <translation>Kanal 3 Strom (mA)</translation>
    </message>
    <message>
        <source>Channel 4 current (mA)</source>
        <translation>Kanal 4 Strom (mA)</translation>
    </message>
    <message>
        <source>Channel 1 level</source>
        <translation>Kanal 1 Dimmwert</translation>
    </message>
    <message>
        <source>Channel 2 level</source>
        <translation>Kanal 2 Dimmwert</translation>
    </message>
    <message>
        <source>Channel 3 level</source>
        <translation>Kanal 3 Dimmwert</translation>
    </message>
    <message>
        <source>Channel 4 level</source>
        <translation>Kanal 4 Dimmwert</translation>
    </message>
    <message>
        <source>Channel 1 level value</source>
        <translation>Kanal 1 Dimmwert (Anzeige)</translation>
    </message>
    <message>
        <source>Channel 2 level value</source>
        <translation>Kanal 2 Dimmwert (Anzeige)</translation>
    </message>
    <message>
        <source>Channel 3 level value</source>
        <translation>Kanal 3 Dimmwert (Anzeige)</translation>
    </message>
    <message>
        <source>Channel 4 level value</source>
        <translation>Kanal 4 Dimmwert (Anzeige)</translation>
    </message>
    <message>
        <source>Channel 1 Min</source>
        <translation>Kanal 1 Min</translation>
    </message>
    <message>
        <source>Channel 2 Min</source>
        <translation>Kanal 2 Min</translation>
    </message>
    <message>
        <source>Channel 3 Min</source>
        <translation>Kanal 3 Min</translation>
    </message>
    <message>
        <source>Channel 4 Min</source>
        <translation>Kanal 4 Min</translation>
    </message>
    <message>
        <source>Channel 1 Max</source>
        <translation>Kanal 1 Max</translation>
    </message>
    <message>
        <source>Channel 2 Max</source>
        <translation>Kanal 2 Max</translation>
    </message>
    <message>
        <source>Channel 3 Max</source>
        <translation>Kanal 3 Max</translation>
    </message>
    <message>
        <source>Channel 4 Max</source>
        <translation>Kanal 4 Max</translation>
    </message>
    <message>
        <source>Sequence file</source>
        <translation>Sequenzdatei</translation>
    </message>
    <message>
        <source>Old address</source>
        <translation>Alte Adresse</translation>
    </message>
    <message>
        <source>New address</source>
        <translation>Neue Adresse</translation>
    </message>
    <message>
        <source>Interface &amp;&amp; Device</source>
        <translation>Schnittstelle &amp;&amp; Gerät</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Modul</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Set channel current and state</source>
        <translation>Kanalstrom und -zustand einstellen</translation>
    </message>
    <message>
        <source>Channel &amp;1</source>
        <translation>Kanal &amp;1</translation>
    </message>
    <message>
        <source>Channel &amp;2</source>
        <translation>Kanal &amp;2</translation>
    </message>
    <message>
        <source>Channel &amp;3</source>
        <translation>Kanal &amp;3</translation>
    </message>
    <message>
        <source>Channel &amp;4</source>
        <translation>Kanal &amp;4</translation>
    </message>
    <message>
        <source>mA</source>
        <translation>mA</translation>
    </message>
    <message>
        <source>Read C&amp;urrent</source>
        <translation>Strom l&amp;esen</translation>
    </message>
    <message>
        <source>&amp;Write Current</source>
        <translation>Strom s&amp;chreiben</translation>
    </message>
    <message>
        <source>DALI / DMX Channels</source>
        <translation>DALI-/DMX-Kanäle</translation>
    </message>
    <message>
        <source>Permanently &amp;Store</source>
        <translation>Dauerhaft &amp;speichern</translation>
    </message>
    <message>
        <source>Change the DMX start slot. QDR uses four slots.
Start slots 1 to 509 are valid.</source>
        <translation>DMX-Startadresse ändern. Der Quadrel belegt vier Kanäle.
Gültig sind die Startadressen 1 bis 509.</translation>
    </message>
    <message>
        <source>Start slot</source>
        <translation>Startadresse</translation>
    </message>
    <message>
        <source>Output type</source>
        <translation>Dimmkurve</translation>
    </message>
    <message>
        <source>Linear
Logarithmic</source>
        <translation>Linear
Logarithmisch</translation>
    </message>
    <message>
        <source>R&amp;ead</source>
        <translation>&amp;Lesen</translation>
    </message>
    <message>
        <source>Change the light output live</source>
        <translation>Lichtleistung live ändern</translation>
    </message>
    <message>
        <source>Channel 1</source>
        <translation>Kanal 1</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Channel 2</source>
        <translation>Kanal 2</translation>
    </message>
    <message>
        <source>Channel 3</source>
        <translation>Kanal 3</translation>
    </message>
    <message>
        <source>Channel 4</source>
        <translation>Kanal 4</translation>
    </message>
    <message>
        <source>DALI mode enabled. All settings for DALI must be
set with a DALI interface module.</source>
        <translation>DALI-Modus aktiv. Alle DALI-Einstellungen werden
mit einem DALI-Schnittstellenmodul vorgenommen.</translation>
    </message>
    <message>
        <source>Enable &amp;tunable white mode</source>
        <translation>&amp;Tunable-White-Modus aktivieren</translation>
    </message>
    <message>
        <source>Enable twin mo&amp;de</source>
        <translation>&amp;Zwillingsmodus aktivieren</translation>
    </message>
    <message>
        <source>Sequence mode for Quadrel enabled.
Saved sequence will start automaticly.</source>
        <translation>Sequenzmodus für den Quadrel aktiv.
Die gespeicherte Sequenz startet automatisch.</translation>
    </message>
    <message>
        <source>Load new sequence</source>
        <translation>Neue Sequenz laden</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Öffnen</translation>
    </message>
    <message>
        <source>Wr&amp;ite</source>
        <translation>Sc&amp;hreiben</translation>
    </message>
    <message>
        <source>Change I2C Address</source>
        <translation>I2C-Adresse ändern</translation>
    </message>
    <message>
        <source>Change the I2C device address. Please connect only ONE Quadrel at the same time for this operation.</source>
        <translation>Ändert die I2C-Adresse des Geräts. Schließen Sie dafür nur EINEN Quadrel an.</translation>
    </message>
    <message>
        <source>Old address:</source>
        <translation>Alte Adresse:</translation>
    </message>
    <message>
        <source>New address:</source>
        <translation>Neue Adresse:</translation>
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
        <source>Please Wait</source>
        <translation>Bitte warten</translation>
    </message>
    <message>
        <source>Version 1.3.0.0</source>
        <translation>Version 1.3.0.0</translation>
    </message>
    <message>
        <source>Support: see README.md</source>
        <translation>Support: siehe README.md</translation>
    </message>
    <message>
        <source>Quadrel Configurator project</source>
        <translation>Projekt Quadrel Configurator</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;Connect</source>
        <translation>&amp;Verbinden</translation>
    </message>
    <message>
        <source>&amp;Load configuration</source>
        <translation>Konfiguration &amp;laden</translation>
    </message>
    <message>
        <source>&amp;Save configuration</source>
        <translation>Konfiguration &amp;speichern</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Search &amp;devices</source>
        <translation>Geräte &amp;suchen</translation>
    </message>
    <message>
        <source>&amp;Read configuration</source>
        <translation>Konfiguration &amp;lesen</translation>
    </message>
    <message>
        <source>&amp;Test channels</source>
        <translation>Kanäle &amp;testen</translation>
    </message>
    <message>
        <source>All to &amp;I2C</source>
        <translation>Alle auf &amp;I2C</translation>
    </message>
    <message>
        <source>All to &amp;DALI</source>
        <translation>Alle auf &amp;DALI</translation>
    </message>
    <message>
        <source>All to D&amp;MX</source>
        <translation>Alle auf D&amp;MX</translation>
    </message>
    <message>
        <source>All to &amp;Sequence</source>
        <translation>Alle auf &amp;Sequenz</translation>
    </message>
    <message>
        <source>S&amp;ync all Devices</source>
        <translation>Alle Geräte s&amp;ynchronisieren</translation>
    </message>
    <message>
        <source>Set new I2C-&amp;Address</source>
        <translation>Neue I2C-A&amp;dresse setzen</translation>
    </message>
    <message>
        <source>Soft r&amp;eset</source>
        <translation>Soft-&amp;Reset</translation>
    </message>
    <message>
        <source>&amp;Identify device</source>
        <translation>Gerät &amp;identifizieren</translation>
    </message>
    <message>
        <source>&amp;Compare with file…</source>
        <translation>Mit Datei &amp;vergleichen…</translation>
    </message>
    <message>
        <source>I&amp;nstallation…</source>
        <translation>A&amp;nlage…</translation>
    </message>
    <message>
        <source>&amp;Bus monitor</source>
        <translation>&amp;Busmonitor</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Fu&amp;nctions</source>
        <translation>&amp;Funktionen</translation>
    </message>
    <message>
        <source>&amp;Broadcast</source>
        <translation>&amp;An alle</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
</context>
<context>
    <name>QComboBox</name>
    <message>
        <source>Open the combo box selection popup</source>
        <translation>Die Auswahlliste öffnen</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>Connection:</source>
        <translation>Verbindung:</translation>
    </message>
    <message>
        <source>Serial:</source>
        <translation>SN:</translation>
    </message>
    <message>
        <source>Rev.:</source>
        <translation>Rev.:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modus:</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Revision</source>
        <translation>Revision</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
</context>
<context>
    <name>Toolbar</name>
    <message>
        <source>Load File</source>
        <translation>Konfiguration laden</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Konfiguration speichern</translation>
    </message>
    <message>
        <source>Search Interface</source>
        <translation>Schnittstelle suchen</translation>
    </message>
    <message>
        <source>Search Quadrel</source>
        <translation>Quadrel suchen</translation>
    </message>
    <message>
        <source>Load from QDR</source>
        <translation>Aus dem Quadrel lesen</translation>
    </message>
    <message>
        <source>Save into QDR</source>
        <translation>Dauerhaft im Quadrel speichern</translation>
    </message>
</context>
<context>
    <name>core</name>
    <message>
        <source>the Quadrel at %1 could not be reached</source>
        <translation>der Quadrel an %1 war nicht erreichbar</translation>
    </message>
    <message>
        <source>the Quadrel at %1 did not answer</source>
        <translation>der Quadrel an %1 hat nicht geantwortet</translation>
    </message>
    <message>
        <source>the Quadrel at %1 could not be reached: no reply came through the interface module</source>
        <translation>der Quadrel an %1 war nicht erreichbar: über das Schnittstellenmodul kam keine Antwort</translation>
    </message>
    <message>
        <source>the Quadrel at %1 could not be reached: the interface module took no request</source>
        <translation>der Quadrel an %1 war nicht erreichbar: das Schnittstellenmodul hat keine Anfrage angenommen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Offen</translation>
    </message>
    <message>
        <source>DMX 512</source>
        <translation>DMX 512</translation>
    </message>
    <message>
        <source>DALI</source>
        <translation>DALI</translation>
    </message>
    <message>
        <source>Sequence</source>
        <translation>Sequenz</translation>
    </message>
    <message>
        <source>I2C</source>
        <translation>I2C</translation>
    </message>
    <message>
        <source>the interface module stopped answering during the scan; nothing was written</source>
        <translation>das Schnittstellenmodul hat während der Suche aufgehört zu antworten; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>No Quadrel found on I2C-Bus.</source>
        <translation>Kein Quadrel am I2C-Bus gefunden.</translation>
    </message>
    <message>
        <source>%1 Quadrels answer on this bus (%2): the address change goes to the general-call address and every one of them would take it. Leave only the new driver on the bus and try again; nothing was written.</source>
        <translation>Auf diesem Bus antworten %1 Quadrel (%2): Die Adressänderung geht an die General-Call-Adresse, und jeder von ihnen würde sie übernehmen. Lassen Sie nur den neuen Treiber am Bus und versuchen Sie es erneut; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>%1; nothing was written</source>
        <translation>%1; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>the driver on the bus is %1, itself a driver of %2 (module %3, %4), not a new one; nothing was written</source>
        <translation>der Treiber am Bus ist %1, selbst ein Treiber aus %2 (Modul %3, %4) und kein neuer; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>%1: driver %2: %3; nothing was written</source>
        <translation>%1: Treiber %2: %3; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>the bus could not be read again after the question: %1; nothing was written</source>
        <translation>der Bus konnte nach der Rückfrage nicht erneut gelesen werden: %1; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>the bus changed while you were asked: %1 is no longer alone at %2; nothing was written. Try again.</source>
        <translation>der Bus hat sich während der Rückfrage geändert: %1 ist nicht mehr allein an %2; es wurde nichts geschrieben. Versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>the address change did not go through: %1</source>
        <translation>die Adressänderung wurde nicht ausgeführt: %1</translation>
    </message>
    <message>
        <source>%1 answers at %2, not %3, after the address change went out; the settings were not written</source>
        <translation>an %2 antwortet %1, nicht %3, nachdem die Adressänderung gesendet wurde; die Einstellungen wurden nicht geschrieben</translation>
    </message>
    <message>
        <source>%1 answers at %2, not %3; the settings were not written</source>
        <translation>an %2 antwortet %1, nicht %3; die Einstellungen wurden nicht geschrieben</translation>
    </message>
    <message>
        <source>the driver reads back otherwise than written:</source>
        <translation>der Treiber liest andere Werte zurück als geschrieben:</translation>
    </message>
    <message>
        <source>the driver did not keep its settings: after a reset it reads otherwise than written:</source>
        <translation>der Treiber hat seine Einstellungen nicht behalten: nach einem Reset liest er andere Werte zurück als geschrieben:</translation>
    </message>
    <message>
        <source>stopped before the first write; nothing was written</source>
        <translation>vor dem ersten Schreiben gestoppt; nichts geschrieben</translation>
    </message>
    <message>
        <source>on</source>
        <translation>ein</translation>
    </message>
    <message>
        <source>off</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>channel %1</source>
        <translation>Kanal %1</translation>
    </message>
    <message>
        <source>current %1</source>
        <translation>Strom %1</translation>
    </message>
    <message>
        <source>level %1</source>
        <translation>Dimmwert %1</translation>
    </message>
    <message>
        <source>output type</source>
        <translation>Dimmkurve</translation>
    </message>
    <message>
        <source>linear</source>
        <translation>linear</translation>
    </message>
    <message>
        <source>logarithmic</source>
        <translation>logarithmisch</translation>
    </message>
    <message>
        <source>start slot</source>
        <translation>Startadresse</translation>
    </message>
    <message>
        <source>channel count</source>
        <translation>Kanalanzahl</translation>
    </message>
    <message>
        <source>twin mode</source>
        <translation>Zwillingsmodus</translation>
    </message>
    <message>
        <source>tunable white</source>
        <translation>Tunable White</translation>
    </message>
    <message>
        <source>register 0x0B, other bits</source>
        <translation>Register 0x0B, übrige Bits</translation>
    </message>
    <message>
        <source>register 0x0C, other bits</source>
        <translation>Register 0x0C, übrige Bits</translation>
    </message>
    <message>
        <source>register 0x11, other bits</source>
        <translation>Register 0x11, übrige Bits</translation>
    </message>
    <message>
        <source>the mode and channel switches</source>
        <translation>der Modus und die Kanalschalter</translation>
    </message>
    <message>
        <source>the currents</source>
        <translation>die Ströme</translation>
    </message>
    <message>
        <source>the level of channel %1</source>
        <translation>der Dimmwert von Kanal %1</translation>
    </message>
    <message>
        <source>the channel count and DALI options</source>
        <translation>die Kanalanzahl und die DALI-Optionen</translation>
    </message>
    <message>
        <source>the output type</source>
        <translation>die Dimmkurve</translation>
    </message>
    <message>
        <source>the DMX start slot</source>
        <translation>die DMX-Startadresse</translation>
    </message>
    <message>
        <source>%1: no [setup] section; this is not a configuration file</source>
        <translation>%1: kein Abschnitt [setup]; dies ist keine Konfigurationsdatei</translation>
    </message>
    <message>
        <source>%1: the [setup] section holds none of the configuration&apos;s keys; this is not a configuration file</source>
        <translation>%1: Der Abschnitt [setup] enthält keinen der Schlüssel einer Konfiguration; dies ist keine Konfigurationsdatei</translation>
    </message>
    <message>
        <source>%1: [setup] lacks %2; each is read as 0</source>
        <translation>%1: In [setup] fehlen Schlüssel (%2); jeder wird als 0 gelesen</translation>
    </message>
    <message>
        <source>the simulated bench %1</source>
        <translation>der simulierte Prüfstand %1</translation>
    </message>
    <message>
        <source>line %1: more than %2 sequence bytes; a sequence holds %2</source>
        <translation>Zeile %1: mehr als %2 Sequenzbytes; eine Sequenz fasst %2</translation>
    </message>
    <message>
        <source>Viaport module %1 SN %2</source>
        <translation>Viaport-Modul %1 SN %2</translation>
    </message>
    <message>
        <source>Viaport module %1 at %2</source>
        <translation>Viaport-Modul %1 an %2</translation>
    </message>
    <message>
        <source>Viaport module %1</source>
        <translation>Viaport-Modul %1</translation>
    </message>
    <message>
        <source>another process</source>
        <translation>einem anderen Prozess</translation>
    </message>
    <message>
        <source>process %1</source>
        <translation>Prozess %1</translation>
    </message>
    <message>
        <source>process %1 (%2)</source>
        <translation>Prozess %1 (%2)</translation>
    </message>
    <message>
        <source>%1 is in use by %2; waited %3 s for it</source>
        <translation>%1 wird von %2 verwendet; %3 s lang darauf gewartet</translation>
    </message>
    <message>
        <source>current %1 is %2 mA; a restore sends %3 to %4 mA only</source>
        <translation>Strom %1 ist %2 mA; beim Wiederherstellen werden nur %3 bis %4 mA gesendet</translation>
    </message>
    <message>
        <source>level %1 is %2; a level is %3 to %4</source>
        <translation>Dimmwert %1 ist %2; ein Dimmwert liegt zwischen %3 und %4</translation>
    </message>
    <message>
        <source>start slot %1 does not fit the register&apos;s 12 bits</source>
        <translation>Startadresse %1 passt nicht in die 12 Bit des Registers</translation>
    </message>
    <message>
        <source>code %1</source>
        <translation>Code %1</translation>
    </message>
    <message>
        <source>%1 (once)</source>
        <translation>%1 (einmal)</translation>
    </message>
    <message>
        <source>%1 (%2 times)</source>
        <translation>%1 (%2-mal)</translation>
    </message>
    <message>
        <source>The Quadrel reported transfer errors: %1, and the transfer&apos;s closing command did not go through. The new sequence may not have been stored.</source>
        <translation>Der Quadrel hat Übertragungsfehler gemeldet: %1, und der abschließende Befehl der Übertragung ist nicht angekommen. Die neue Sequenz wurde möglicherweise nicht gespeichert.</translation>
    </message>
    <message>
        <source>The Quadrel reported transfer errors: %1. The new sequence may not have been stored.</source>
        <translation>Der Quadrel hat Übertragungsfehler gemeldet: %1. Die neue Sequenz wurde möglicherweise nicht gespeichert.</translation>
    </message>
    <message>
        <source>The transfer&apos;s closing command did not go through. The new sequence may not have been stored.</source>
        <translation>Der abschließende Befehl der Übertragung ist nicht angekommen. Die neue Sequenz wurde möglicherweise nicht gespeichert.</translation>
    </message>
    <message>
        <source>Error in header</source>
        <translation>Fehler im Kopf</translation>
    </message>
    <message>
        <source>Not enogth data transfered</source>
        <translation>Zu wenige Daten übertragen</translation>
    </message>
    <message>
        <source>Too many data transfered</source>
        <translation>Zu viele Daten übertragen</translation>
    </message>
    <message>
        <source>Abort transfer</source>
        <translation>Übertragung abgebrochen</translation>
    </message>
    <message>
        <source>transfer disabled</source>
        <translation>Übertragung gesperrt</translation>
    </message>
    <message>
        <source>the bus scan is incomplete: %1 did not answer clearly</source>
        <translation>die Bussuche ist unvollständig: %1 hat nicht eindeutig geantwortet</translation>
    </message>
    <message>
        <source>the Quadrel at %1 could not be reached clearly: the interface module brought a reply that does not answer the request</source>
        <translation>der Quadrel an %1 war nicht eindeutig erreichbar: das Schnittstellenmodul brachte eine Antwort, die nicht zur Anfrage passt</translation>
    </message>
    <message>
        <source>the Quadrel at %1 could not be reached: the interface module was lost (unplugged?)</source>
        <translation>der Quadrel an %1 war nicht erreichbar: das Schnittstellenmodul ist weg (abgesteckt?)</translation>
    </message>
    <message>
        <source>%1: another driver may be on this bus, and the address change goes to the general-call address, which every driver takes. Scan again; nothing was written.</source>
        <translation>%1: Ein weiterer Treiber kann an diesem Bus sein, und die Adressänderung geht an die General-Call-Adresse, die jeder Treiber übernimmt. Suchen Sie erneut; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>the address change went out, but where the driver is now could not be told: %1 may be at %2 or at %3; its settings were not written. Scan the bus to see where it is.</source>
        <translation>die Adressänderung wurde gesendet, aber wo der Treiber jetzt ist, ließ sich nicht feststellen: %1 kann an %2 oder an %3 sein; seine Einstellungen wurden nicht geschrieben. Durchsuchen Sie den Bus, um zu sehen, wo er ist.</translation>
    </message>
</context>
<context>
    <name>qdr::ui::CTab4</name>
    <message>
        <source>Tunable white mode</source>
        <translation>Tunable-White-Modus</translation>
    </message>
    <message>
        <source>Twin mode</source>
        <translation>Zwillingsmodus</translation>
    </message>
    <message>
        <source>on</source>
        <translation>ein</translation>
    </message>
    <message>
        <source>off</source>
        <translation>aus</translation>
    </message>
</context>
</TS>
