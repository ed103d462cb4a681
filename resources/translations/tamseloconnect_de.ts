<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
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
        <translation>Kein Fehler</translation>
    </message>
    <message>
        <source>#%1 Settings file not for this product</source>
        <translation>#%1 Einstellungsdatei nicht für dieses Produkt</translation>
    </message>
    <message>
        <source>#%1 Invalid settings file</source>
        <translation>#%1 Ungültige Einstellungsdatei</translation>
    </message>
    <message>
        <source>#%1 Error restoring settings from file, check all settings</source>
        <translation>#%1 Fehler beim Wiederherstellen der Einstellungen aus der Datei, bitte alle Einstellungen prüfen</translation>
    </message>
    <message>
        <source>#%1 File created with a newer TamseloConnect version, update first</source>
        <translation>#%1 Datei mit einer neueren TamseloConnect-Version erstellt, bitte zuerst aktualisieren</translation>
    </message>
    <message>
        <source>#%1 File created for a newer firmware version, update your device firmware to use this file</source>
        <translation>#%1 Datei für eine neuere Firmware-Version erstellt, aktualisieren Sie die Firmware Ihres Geräts, um diese Datei zu verwenden</translation>
    </message>
    <message>
        <source>#%1 File created for an unsupported firmware version, update TamseloConnect</source>
        <translation>#%1 Datei für eine nicht unterstützte Firmware-Version erstellt, aktualisieren Sie TamseloConnect</translation>
    </message>
    <message>
        <source>#%1 Missing settings definition for this product</source>
        <translation>#%1 Fehlende Einstellungsdefinition für dieses Produkt</translation>
    </message>
    <message>
        <source>#%1 Number of connected devices or system setup doesn't match with the data stored in the settings file.</source>
        <translation>#%1 Anzahl der verbundenen Geräte oder Systemaufbau stimmt nicht mit den in der Einstellungsdatei gespeicherten Daten überein.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>ToolBarActionsSettingsMain</name>
    <message>
        <source>Import settings from file</source>
        <translation>Einstellungen aus Datei importieren</translation>
    </message>
    <message>
        <source>Save settings to file</source>
        <translation>Einstellungen in Datei speichern</translation>
    </message>
    <message>
        <source>Share settings</source>
        <translation>Einstellungen teilen</translation>
    </message>
    <message>
        <source>Product info</source>
        <translation>Produktinformationen</translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation>Auf Standardwerte zurücksetzen</translation>
    </message>
    <message>
        <source>Restore device?</source>
        <translation>Gerät wiederherstellen?</translation>
    </message>
    <message>
        <source>All settings will reset to factory defaults.</source>
        <translation>Alle Einstellungen werden auf die Werkseinstellungen zurückgesetzt.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Error loading file:</source>
        <translation>Fehler beim Laden der Datei:</translation>
    </message>
    <message>
        <source>No settings differences found in selected file</source>
        <translation>Keine Unterschiede zu den Einstellungen in der ausgewählten Datei gefunden</translation>
    </message>
    <message>
        <source>Settings saved</source>
        <translation>Einstellungen gespeichert</translation>
    </message>
</context>
<context>
    <name>PageSettingsTamseloConnect</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Leave profile</source>
        <translation>Profil verlassen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Theme mode</source>
        <translation>Designmodus</translation>
    </message>
</context>
</TS>
