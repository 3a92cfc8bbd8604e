<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>BusMonitorPane</name>
    <message>
        <source>Bus monitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bus monitor (the latest %1 reports)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reports on the bus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cop&amp;y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sa&amp;ve…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold the view still; reports keep being kept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text (*.txt)|*.txt|All Files (*.*)|*.*||</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>txt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bus.txt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The monitor&apos;s reports were not saved:<byte value="xd"/>
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CChangeI2C</name>
    <message>
        <source>Change device address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (8Bit: %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to change the device address?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the new address from the list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It was assigned a new I2C address.<byte value="xd"/>
Please perform a scan for I2C devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New I2C address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Quadrel answers at %1 after the change.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error ocured, please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error during process</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCompareDlg</name>
    <message>
        <source>%1 (a store writes %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Quadrel at %1 holds the settings of %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 setting differs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 settings differ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 between the Quadrel at %2 and %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare with %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings of the Quadrel and the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Differs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>differs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>same</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CIdentifyDlg</name>
    <message>
        <source>Identify device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Quadrel at %1 is showing itself:
its outputs blink for %2 seconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Putting the Quadrel back as it was...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CInstallationDlg</name>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace driver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>failed: %1 answers there now; nothing was written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>failed: reads back otherwise than written (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>restored: stored and read back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>missing: not on the bus, not restored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>new: not in the snapshot, left alone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>replaces %1: holds the saved settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not restored: it is not the saved driver %1 (Replace driver… prepares a new driver alone on a bus)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>will write its saved settings again (it holds them), then store</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>will write %1, then store</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; it keeps its place (saved at %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>refused: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not restored: this serial answers at more than one place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Nothing was written: a restore needs every driver read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was written: a driver of %1 cannot be restored (the State column says why).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No driver of %1 is on the bus; nothing was written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All existing data will be overwritten.<byte value="xd"/>
Write the settings of %1 into %2 and store them?<byte value="xd"/>
The State column shows what each one gets.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 driver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>these %1 drivers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>restoring…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restoring %1 of %2: %3…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not done: stopped before its writes; nothing was written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restored %1 from %2: each stored and read back.%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> %1 of the snapshot not restored: missing or replaced (see their rows).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1The installation was not restored in full: %2 restored, %3 failed, %4 not done. The State column says why.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Several drivers are missing: choose the row of the one to replace.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The interface modules changed since the bus was read: read it again first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put the new driver alone on the bus of a module (no other driver on that bus), read the bus, then choose Replace driver again. The address change goes to the general-call address, which every driver on a bus takes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 modules each hold a new driver alone on their bus: leave only the one to use, read the bus, then choose Replace driver again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanning the bus of module %1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stays at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>moves from %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 takes the place of %2: it %3 and gets the settings %2 has in %4.<byte value="xd"/>
All existing data will be overwritten.<byte value="xd"/>
Give the driver on the bus this address and these settings, and store them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing %1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source><byte value="xd"/>
  %1: %2 written, %3 read back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not replaced: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 now holds the place and the settings of %2 (%3), stored and read back. Put it in the installation and read the bus.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>replaced by %1 on module %2: stored and read back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channels on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start slot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (saved %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Differs from the snapshot, which has %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snapshot (*.json)|*.json|All Files (*.*)|*.*||</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 drivers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 module</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 modules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>module %1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drivers of the installation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read the bus to see every driver.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Read bus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;how in main window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save snapshot…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Compare with snapshot…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>R&amp;estore…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re&amp;place driver…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop after the driver in progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the driver of the chosen row in the main window (Enter)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Give a new driver, alone on the bus of a module, the place and settings of a missing one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No interface module is connected: choose Connect in the main window first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color: #B00020;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading the bus…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading the bus of module %1 of %2…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped: %1 read before the stop; the table does not show the whole installation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The interface module %1 stopped answering; %2 read before it. Check its connection and read again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 read; %2 could not be read (the State column says why).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 on %2 read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>json</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*.json</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The snapshot was not saved: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The snapshot was not saved:<byte value="xd"/>
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved %1 on %2 to %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was not read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare with snapshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Nothing was compared: the comparison needs every driver read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>as saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>missing: not on the bus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>new: not in the snapshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>differs: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>moved: saved at %1%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>replaces %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>holds its settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The bus holds the installation of %1 (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 moved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 replaced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 new</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The bus differs from %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTab2</name>
    <message>
        <source>Channel %1 level %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 4 shows the level it showed before.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channels %1 to 4 show the levels they showed before.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The level of channel %1 could not be read: %2.<byte value="xd"/>
%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error during operation</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTab3</name>
    <message>
        <source>DMX start slot %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output type %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTab5</name>
    <message>
        <source>Sequencs Files (*.xseq)|*.xseq|All Files (*.*)|*.*||</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was sent to the Quadrel.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Existing sequence will be overwritten.
Do you want to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overwrite sequence</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Errur during write operation.<byte value="xd"/>
%1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sequence overwritten.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Success</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTab6</name>
    <message>
        <source>Quadrel LED driver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light motif</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CWaitDlg</name>
    <message>
        <source>Please wait...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CqdrconfiguratorApp</name>
    <message>
        <source>The simulated bench was not saved, so what was changed on it is lost:<byte value="xd"/>
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simulated bench</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CqdrconfiguratorDlg</name>
    <message>
        <source>Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1.<byte value="xd"/>
Nothing was loaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loaded %1; not stored yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare with file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The comparison failed: %1.<byte value="xd"/>
Nothing was compared.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1.<byte value="xd"/>
The configuration was not saved. An existing file was left as it was.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save data permanent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> and </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Quadrel at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings may not have been stored: %1 after the store command.<byte value="xd"/>
%2 may keep its new settings or its old ones. Use Read configuration once it answers again, and store again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings were not stored: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its registers may already hold these loaded values: %1. It runs with them until it is reset or loses power.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 keeps its old stored settings until a store succeeds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All existing data will be overwritten.
Do you want to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Store data into Quadrel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stored in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write to Quadrel successfully</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not stored in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read data from Quadrel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search for Quadrel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The interface module stopped answering during the search.<byte value="xd"/>
Please check its connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Quadrel found on I2C-Bus.<byte value="xd"/>
Please connect a Quadrel and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No device found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1.<byte value="xd"/>
Close the other program or let it finish, then choose Connect again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface in use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Viaport found.<byte value="xd"/>
Please connect an Viaport try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No interface found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel %1 on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel %1 off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You will change the output current. This could damage the LED (max. current of LED!). Do you want to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Current (volatile)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Currents written to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Currents not written to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The currents were not written: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its control register could not be put back and still lets the next current write through (bit 7 of register 0x0B). Use Soft reset or Read configuration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error during operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error has occurred. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Currents read from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DALI / DMX channels %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read device informations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not read from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The read-out failed: %1.<byte value="xd"/>
Values it did not get are left empty. Choose the device again or search again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not started: the main window is busy on the bus. Try again when it has finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was written: the loaded configuration still waits for its store.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 - %2 (loaded, not stored)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The configuration loaded from %1 has not been stored in the Quadrel.<byte value="xd"/>
Do you want to discard it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration not stored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change the mode and the settings for the selected mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write data to Quadrel (permanent)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write current to Quadrel (temporary)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read current from Quadrel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I2C Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DMX Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DALI Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sequence Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installation: every driver on every module</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change device address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device could not be identified: %1.<byte value="xd"/>
Nothing was changed in it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Identify stopped: the Quadrel at %1 stopped answering.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Identify stopped part-way: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It was put back as it was.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it reads back other values than it had</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Quadrel at %1 could not be put back as it was%2.<byte value="xd"/>
It may still be blinking or at full level. Use Read configuration to see what it holds, or Soft reset.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you really want to reset the device?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The channel test failed: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test channels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channels of %1 tested</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test output of channel 1 to 4:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Identified %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Identify device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All to I2C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All to DMX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All to DALI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All to Sequence</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 sent to every driver on the bus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 went out on the bus; then the interface module stopped answering</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 did not go out on the bus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 went out on the bus; the selected driver did not answer afterwards</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 went out to every driver on the bus, but %2 afterwards.<byte value="xd"/>
The window still shows the mode it knew. Search again to see which drivers answer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Quadrel has been found on the bus. Please connect one device, search for devices and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Two or more devices found. Please only connect one device, search for devices and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 did not go through: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it took no request</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no reply came through it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The interface module stopped answering: %1.<byte value="xd"/>
The window is no longer connected. Check the module and its cable, then choose Connect.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface lost</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>Channel 1 current (mA)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 2 current (mA)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 3 current (mA)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 4 current (mA)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 1 level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 2 level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 3 level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 4 level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 1 level value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 2 level value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 3 level value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 4 level value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 1 Min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 2 Min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 3 Min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 4 Min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 1 Max</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 2 Max</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 3 Max</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 4 Max</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sequence file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Old address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface &amp;&amp; Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set channel current and state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel &amp;1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel &amp;2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel &amp;3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel &amp;4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read C&amp;urrent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Write Current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DALI / DMX Channels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permanently &amp;Store</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change the DMX start slot. QDR uses four slots.
Start slots 1 to 509 are valid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start slot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linear
Logarithmic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>R&amp;ead</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change the light output live</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DALI mode enabled. All settings for DALI must be
set with a DALI interface module.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable &amp;tunable white mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable twin mo&amp;de</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sequence mode for Quadrel enabled.
Saved sequence will start automaticly.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load new sequence</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wr&amp;ite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change I2C Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change the I2C device address. Please connect only ONE Quadrel at the same time for this operation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Old address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Wait</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version 1.3.0.0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support: see README.md</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Load configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search &amp;devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Read configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Test channels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All to &amp;I2C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All to &amp;DALI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All to D&amp;MX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All to &amp;Sequence</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;ync all Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set new I2C-&amp;Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Soft r&amp;eset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Identify device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Compare with file…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I&amp;nstallation…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Bus monitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fu&amp;nctions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Broadcast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QComboBox</name>
    <message>
        <source>Open the combo box selection popup</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>Connection:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rev.:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Revision</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Toolbar</name>
    <message>
        <source>Load File</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Search Interface</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Search Quadrel</source>
        <translation>Search devices</translation>
    </message>
    <message>
        <source>Load from QDR</source>
        <translation>Read from Quadrel</translation>
    </message>
    <message>
        <source>Save into QDR</source>
        <translation>Write to Quadrel</translation>
    </message>
</context>
<context>
    <name>core</name>
    <message>
        <source>the Quadrel at %1 could not be reached</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the Quadrel at %1 did not answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the Quadrel at %1 could not be reached: no reply came through the interface module</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the Quadrel at %1 could not be reached: the interface module took no request</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DMX 512</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DALI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sequence</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I2C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the interface module stopped answering during the scan; nothing was written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Quadrel found on I2C-Bus.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Quadrels answer on this bus (%2): the address change goes to the general-call address and every one of them would take it. Leave only the new driver on the bus and try again; nothing was written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1; nothing was written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the driver on the bus is %1, itself a driver of %2 (module %3, %4), not a new one; nothing was written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: driver %2: %3; nothing was written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the bus could not be read again after the question: %1; nothing was written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the bus changed while you were asked: %1 is no longer alone at %2; nothing was written. Try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the address change did not go through: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 answers at %2, not %3, after the address change went out; the settings were not written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 answers at %2, not %3; the settings were not written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the driver reads back otherwise than written:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>channel %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>current %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>level %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>output type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>linear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>logarithmic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>start slot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>channel count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>twin mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tunable white</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>register 0x0B, other bits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>register 0x0C, other bits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>register 0x11, other bits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the mode and channel switches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the currents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the level of channel %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the channel count and DALI options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the output type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the DMX start slot</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qdr::ui::CTab4</name>
    <message>
        <source>Tunable white mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Twin mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>off</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
