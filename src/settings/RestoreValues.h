#pragma once

#include "settings/AppVersion.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTemplates.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

class KxQItem;

// The values one settings file gives the settings of one device: the checks
// that decide whether the file fits the device, then, for every setting of
// the product's template that the file holds, the device's item and the
// value it is to get (out-of-bounds values and not-available markers already
// dealt with). A restore previews these values, and once they are written it
// holds the device's read-back against the same list: a setting the device
// kept at its own value was refused.
class RestoreValues
{
public:
    struct Entry
    {
        QPointer<KxQItem> item; // null: the device has none to take the value
        QString path;           // below the service
        QString label;
        QVariant value;           // invalid: the file holds nothing that can be written
        bool outOfBounds = false; // `value` is the item's default instead of the file's
        // `value` is the register's all-ones marker, a value the setting
        // names ("off"), in a register of several steps per unit: no number
        // of the item's unit reaches it, so it is written as no value, which
        // the device takes as that pattern, as the page's switch writes it.
        bool writtenAsNoValue = false;
        // What a write of this entry gives the item.
        QVariant written() const { return writtenAsNoValue ? QVariant() : value; }
    };

    // The item types by path belong to the caller and must outlive this.
    explicit RestoreValues(const QHash<QString, QString>& itemTypes);

    // A device asked one by one has only the items somebody asked for: a
    // unit of the file's (a tracker, say) that no page has shown is made
    // here, so that the preview reads it, and one the connected device
    // answers without a value for is a unit it lacks (a device no longer
    // connected answers nothing: it is gone, DeviceLost). Units on a bus are
    // only watched, and stay as the tree has them.
    void askForUnits(bool ask) { mAskForUnits = ask; }

    // Reads the template and the file and fills entries(). Returns a
    // SettingsManager::Error: NoError when the file fits the device.
    int collect(KxQItem* service, uint productId, kx::AppVersion firmware,
                const QString& templatePath, const QString& filePath);
    // The same for the product id and firmware the service holds, with the
    // template `templates` gives that product id.
    int collect(KxQItem* service, const SettingsTemplates& templates, const QString& filePath);

    const QList<Entry>& entries() const { return mEntries; }
    // Labels of template settings the device has and the file's firmware had not.
    const QStringList& missingSettings() const { return mMissingSettings; }
    // The file's key for a bus unit the system lacks (UnexpectedNumberOfDevices).
    const QString& missingUnit() const { return mMissingUnit; }
    // Labels of the file's settings the device has no item for: their
    // entries have a value and no item, and are never written.
    const QStringList& unmatched() const { return mUnmatched; }
    // Labels of the entries with a value whose item holds another one.
    QStringList differing() const;
    // The entry's item holds its value as the device told it.
    bool deviceHolds(const Entry& entry) const;

    // The not-available marker of a register type: all ones unsigned, the
    // largest positive value signed, as the device sends them.
    static QVariant invalidValue(const QString& type);
    // True when a file's value is the marker of the item's register type.
    static bool isNotAvailable(const QString& type, const QVariant& fileValue);
    // True when a file's value stands for no value, never for a number to
    // show or write: null, as a save writes a setting the device gave
    // nothing for; or the register's marker where `setting` (the template's
    // definition of the key, null when it has none) holds no such value
    // (older saves wrote the marker for a setting the device gave nothing
    // for). A marker the setting's own definition names (its default, one
    // of its values, a range narrower than the register type's: a battery
    // type 255 "user defined", a current 65535 "off") is the device's own
    // value.
    static bool holdsNoValue(const SettingsFile::Setting* setting, const QString& type,
                             const QVariant& fileValue);
    // Values from JSON come as doubles, the device's as integers: numbers
    // compare by value, and, given the item, in its register's steps, which
    // a write rounds to: a file's 14.405 is the 14.40 a device of 0.01 V
    // steps holds after it was written.
    static bool sameValue(const QVariant& a, const QVariant& b, const KxQItem* item = nullptr);
    // A number the device's service holds below it ("/ProductId",
    // "/FirmwareVersion"); 0 when it holds none.
    static uint deviceNumber(KxQItem* service, const QString& path);
    // The device still tells which product and firmware it is: a line gone
    // leaves neither, and a file checked against that would fail as another
    // product's or a newer firmware's.
    static bool identified(KxQItem* service);
    // False once the device's service says its line is down (a Bluetooth
    // device or a gateway's child stays listed while it is): nothing asked
    // of it is answered. True while it says nothing either way.
    static bool connected(KxQItem* service);
    static const QString connectedPath;
    // Every item below `item`, depth first in the tree's order; none below null.
    static QList<KxQItem*> itemsBelow(const KxQItem* item);

private:
    Entry entryFor(KxQItem* item, const QString& path, const SettingsFile::Setting& setting,
                   const QVariant& fileValue) const;

    KxQItem* unitItem(KxQItem* service, const QString& path) const;
    // The item's last request failed on the way, not by the device's answer.
    static bool lostOnTheWay(const KxQItem* item);

    const QHash<QString, QString>& mItemTypes;
    bool mAskForUnits = false;
    QList<Entry> mEntries;
    QStringList mMissingSettings;
    QString mMissingUnit;
    QStringList mUnmatched;
};
