#include "app/shell/ChargerError.h"
#include "app/shell/KxbusError.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSet>
#include <QtCore/QTranslator>
#include <QtTest/QtTest>

#include <limits>

#include <utility>
#include <vector>

namespace {

// The texts the pages must show, kept apart from the production table so that
// a slip in either shows up here. The texts are also the catalogue keys.
const std::vector<std::pair<int, const char*>> kChargerTexts = {
    {0, "No error"},
    {1, "Battery high temperature"},
    {2, "Battery high voltage"},
    {3, "Battery Tsense miswired"},
    {4, "Battery Tsense miswired"},
    {5, "Battery Tsense missing"},
    {6, "Battery Vsense miswired"},
    {7, "Battery Vsense miswired"},
    {8, "Battery Vsense missing"},
    {9, "Battery high wire losses"},
    {10, "Battery low voltage"},
    {11, "Battery high ripple voltage"},
    {12, "Battery low state of charge"},
    {13, "Battery mid-point voltage issue"},
    {14, "Battery temperature too low"},
    {17, "Charger high temperature"},
    {18, "Charger excessive current"},
    {19, "Charger negative current"},
    {20, "Charger bulk time expired"},
    {21, "Charger current sensor issue"},
    {22, "Internal Tsensor miswired"},
    {23, "Internal Tsensor missing"},
    {24, "Charger fan not detected"},
    {25, "Charger fan over-current"},
    {26, "Charger terminal overheat"},
    {27, "Charger short circuit"},
    {28, "Charger power stage issue"},
    {29, "Over-charge protection"},
    {33, "Input high voltage"},
    {34, "Input excessive current"},
    {35, "Input excessive power"},
    {36, "Input polarity issue"},
    {37, "Input voltage absent"},
    {38, "Input shutdown (no retries)"},
    {39, "Input shutdown (retry)"},
    {40, "Input internal failure"},
    {41, "PV isolation failure"},
    {42, "PV isolation failure"},
    {43, "Ground fault detected"},
    {50, "Inverter overload"},
    {51, "Inverter temp too high"},
    {52, "Inverter peak current"},
    {53, "Inverter internal DC level"},
    {54, "Inverter wrong ACout level"},
    {55, "Inverter powerstage fault"},
    {56, "Inverter powerstage fault"},
    {57, "Inverter connected to AC"},
    {58, "Inverter powerstage fault"},
    {59, "ACIN1 relay test fault"},
    {60, "ACIN2 relay test fault"},
    {65, "Device disappeared"},
    {66, "Incompatible device"},
    {67, "BMS connection lost"},
    {68, "Network misconfigured"},
    {69, "Network misconfigured"},
    {70, "Network misconfigured"},
    {71, "Network misconfigured"},
    {72, "Phase rotation"},
    {73, "Multiple AC inputs"},
    {74, "Phase overload"},
    {113, "Memory write error"},
    {114, "CPU temperature too high"},
    {115, "Communication lost"},
    {116, "Calibration data lost"},
    {117, "Incompatible firmware"},
    {118, "Incompatible hardware"},
    {119, "Settings invalid"},
    {120, "Reference voltage failed"},
    {121, "Tester fail"},
    {122, "History invalid"},
    {123, "kWh counters invalid"},
    {200, "DC voltage error"},
    {201, "DC voltage error"},
    {202, "GFCI sensor error"},
    {203, "3V3 supply error"},
    {205, "5V supply error"},
    {212, "12V supply error"},
    {215, "15V supply error"},
    {80, "PV Input shutdown"},
    {81, "PV Input shutdown"},
    {82, "PV Input shutdown"},
    {83, "PV Input shutdown"},
    {84, "PV Input shutdown"},
    {85, "PV Input shutdown"},
    {86, "PV Input shutdown"},
    {87, "PV Input shutdown"},
    {150, "Battery high temperature"},
    {151, "Battery temperature too low"},
    {160, "Charger high temperature"},
    {161, "Charger short circuit"},
    {162, "Charger power stage issue"},
};

const std::vector<std::pair<int, const char*>> kKxbusTexts = {
    {1, "Device switched off"},
    {2, "Mixed old/new JD2"},
    {3, "Expected devices error"},
    {4, "No other device detected"},
    {5, "Overvoltage on AC-out"},
    {6, "DDC program error"},
    {7, "ZI.Var BMS without assistant"},
    {8, "Ground relay test failed"},
    {10, "System time sync error"},
    {11, "Grid relay test fault"},
    {12, "Config mismatch with 2nd mcu"},
    {14, "Device transmit error"},
    {16, "Awaiting configuration or dongle missing"},
    {17, "Phase master missing"},
    {18, "Overvoltage has occurred"},
    {19, "Slave does not have AC input!"},
    {22, "Device can't be slave"},
    {24, "System protection initiated"},
    {25, "Firmware incompatibiltiy"},
    {26, "Internal error"},
    {128, "Failing relay test prevents connection"},
};

// Answers every lookup of one context with a marked text, so a test can see
// which context the tables ask the catalogue in.
class MarkingTranslator : public QTranslator
{
public:
    explicit MarkingTranslator(const char* context) : mContext(context) {}

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        if (qstrcmp(context, mContext) != 0)
            return {};
        return QStringLiteral("<") + QString::fromUtf8(sourceText) + QStringLiteral(">");
    }

private:
    const char* mContext;
};

} // namespace

class TestErrorTables : public QObject
{
    Q_OBJECT

private slots:
    void chargerTableShape();
    void chargerKnownCodes_data();
    void chargerKnownCodes();
    void chargerUnknownCodes_data();
    void chargerUnknownCodes();
    void kxbusCodes_data();
    void kxbusCodes();
    void textsAreTranslatedInTheirClassContext();
};

void TestErrorTables::chargerTableShape()
{
    QSet<qint32> codes;
    for (const ChargerError::Row& row : ChargerError::errors) {
        QVERIFY2(!codes.contains(row.code), qPrintable(QString::number(row.code)));
        codes.insert(row.code);
        QVERIFY(row.text && *row.text);
    }
    QCOMPARE(codes.size(), int(kChargerTexts.size()));
}

void TestErrorTables::chargerKnownCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");
    for (const auto& [code, text] : kChargerTexts) {
        QTest::addRow("%d", code) << code
                                  << QStringLiteral("#%1 %2").arg(code).arg(QLatin1String(text));
    }
}

void TestErrorTables::chargerKnownCodes()
{
    QFETCH(int, code);
    QFETCH(QString, expected);
    QCOMPARE(ChargerError::getDescription(code), expected);
    ChargerError error;
    QCOMPARE(error.description(code), expected);
}

void TestErrorTables::chargerUnknownCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");
    // Gaps in the numbering, beyond the end and negative: the number alone.
    QTest::newRow("15") << 15 << QStringLiteral("#15 ");
    QTest::newRow("16") << 16 << QStringLiteral("#16 ");
    QTest::newRow("30") << 30 << QStringLiteral("#30 ");
    QTest::newRow("204") << 204 << QStringLiteral("#204 ");
    QTest::newRow("999") << 999 << QStringLiteral("#999 ");
    QTest::newRow("-1") << -1 << QStringLiteral("#-1 ");
    QTest::newRow("int min") << std::numeric_limits<int>::min() << QStringLiteral("#-2147483648 ");
}

void TestErrorTables::chargerUnknownCodes()
{
    QFETCH(int, code);
    QFETCH(QString, expected);
    QCOMPARE(ChargerError::getDescription(code), expected);
}

void TestErrorTables::kxbusCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");
    for (const auto& [code, text] : kKxbusTexts) {
        QTest::addRow("%d", code) << code
                                  << QStringLiteral("#%1 %2").arg(code).arg(QLatin1String(text));
    }
    const QString general = QStringLiteral("ZI.Var error");
    for (const int code : {0, 9, 13, 15, 20, 21, 23, 27, 127, 129, 1000, -5}) {
        QTest::addRow("general %d", code)
            << code << QStringLiteral("#%1 %2").arg(code).arg(general);
    }
}

void TestErrorTables::kxbusCodes()
{
    QFETCH(int, code);
    QFETCH(QString, expected);
    KxbusError error;
    QCOMPARE(error.getDescription(code), expected);
}

void TestErrorTables::textsAreTranslatedInTheirClassContext()
{
    MarkingTranslator chargerCatalogue("ChargerError");
    MarkingTranslator kxbusCatalogue("KxbusError");
    QVERIFY(QCoreApplication::installTranslator(&chargerCatalogue));
    QVERIFY(QCoreApplication::installTranslator(&kxbusCatalogue));

    KxbusError kxbus;
    QCOMPARE(ChargerError::getDescription(2), QStringLiteral("#2 <Battery high voltage>"));
    QCOMPARE(ChargerError::getDescription(16), QStringLiteral("#16 "));
    QCOMPARE(kxbus.getDescription(128),
             QStringLiteral("#128 <Failing relay test prevents connection>"));
    QCOMPARE(kxbus.getDescription(9), QStringLiteral("#9 <ZI.Var error>"));

    QCoreApplication::removeTranslator(&kxbusCatalogue);
    QCoreApplication::removeTranslator(&chargerCatalogue);
}

QTEST_GUILESS_MAIN(TestErrorTables)
#include "tst_errortables.moc"
