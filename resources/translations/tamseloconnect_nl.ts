<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL" sourcelanguage="en">
<context>
    <name>Main</name>
    <message>
        <source>Tamselo Connect</source>
        <translation>Tamselo Connect</translation>
    </message>
</context>
<context>
    <name>SettingsManager</name>
    <message>
        <source>No error</source>
        <translation>Geen fout</translation>
    </message>
    <message>
        <source>#%1 Settings file not for this product</source>
        <translation>#%1 Instellingenbestand niet voor dit product</translation>
    </message>
    <message>
        <source>#%1 Invalid settings file</source>
        <translation>#%1 Ongeldig instellingenbestand</translation>
    </message>
    <message>
        <source>#%1 Error restoring settings from file, check all settings</source>
        <translation>#%1 Fout bij het herstellen van instellingen uit bestand, controleer alle instellingen</translation>
    </message>
    <message>
        <source>#%1 File created with a newer TamseloConnect version, update first</source>
        <translation>#%1 Bestand gemaakt met een nieuwere TamseloConnect-versie, eerst bijwerken</translation>
    </message>
    <message>
        <source>#%1 File created for a newer firmware version, update your device firmware to use this file</source>
        <translation>#%1 Bestand gemaakt voor een nieuwere firmwareversie, werk de firmware van uw apparaat bij om dit bestand te gebruiken</translation>
    </message>
    <message>
        <source>#%1 File created for an unsupported firmware version, update TamseloConnect</source>
        <translation>#%1 Bestand gemaakt voor een niet-ondersteunde firmwareversie, werk TamseloConnect bij</translation>
    </message>
    <message>
        <source>#%1 Missing settings definition for this product</source>
        <translation>#%1 Instellingendefinitie voor dit product ontbreekt</translation>
    </message>
    <message>
        <source>#%1 Number of connected devices or system setup doesn't match with the data stored in the settings file.</source>
        <translation>#%1 Aantal verbonden apparaten of systeemopstelling komt niet overeen met de gegevens in het instellingenbestand.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Onbekende fout</translation>
    </message>
</context>
<context>
    <name>ToolBarActionsSettingsMain</name>
    <message>
        <source>Import settings from file</source>
        <translation>Instellingen uit bestand importeren</translation>
    </message>
    <message>
        <source>Save settings to file</source>
        <translation>Instellingen in bestand opslaan</translation>
    </message>
    <message>
        <source>Share settings</source>
        <translation>Instellingen delen</translation>
    </message>
    <message>
        <source>Product info</source>
        <translation>Productinformatie</translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation>Standaardwaarden herstellen</translation>
    </message>
    <message>
        <source>Restore device?</source>
        <translation>Apparaat herstellen?</translation>
    </message>
    <message>
        <source>All settings will reset to factory defaults.</source>
        <translation>Alle instellingen worden teruggezet naar de fabrieksinstellingen.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nee</translation>
    </message>
    <message>
        <source>Error loading file:</source>
        <translation>Fout bij het laden van bestand:</translation>
    </message>
    <message>
        <source>No settings differences found in selected file</source>
        <translation>Geen verschillen in instellingen gevonden in het geselecteerde bestand</translation>
    </message>
    <message>
        <source>Settings saved</source>
        <translation>Instellingen opgeslagen</translation>
    </message>
</context>
<context>
    <name>PageSettingsTamseloConnect</name>
    <message>
        <source>Settings</source>
        <translation>Instellingen</translation>
    </message>
    <message>
        <source>Leave profile</source>
        <translation>Profiel verlaten</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Taal</translation>
    </message>
    <message>
        <source>Theme mode</source>
        <translation>Themamodus</translation>
    </message>
</context>
</TS>
