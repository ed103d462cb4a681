/*
 * Checks the distribution register translators in both directions, since these settings are
 * written as well as read. Decode rows turn bytes into value lists, encode rows turn value lists
 * into bytes, and a final loop sends every dimming percentage out and back. On the encode side an
 * empty byte array means the values were refused. The two tables share many payloads but are not
 * mirror images: bits that carry no given value mostly go out as ones, while decoding leaves such
 * bits unreported.
 */
#include "tests/registers/families/FamilyTestSupport.h"

#include <QtTest/QTest>

using namespace FamilyTest;

class tst_KxregDistributionTranslators : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void encode_data();
    void encode();
    void dimLevelsRoundTrip();
};

void tst_KxregDistributionTranslators::decode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QVariantList>("expected");

    // Dimming shows the wire level 0-254 as a percentage.
    QTest::newRow("output status full")
        << "lestrane_output_status" << hex("fe05") << QVariantList{100, 1, 1};
    QTest::newRow("output status half")
        << "lestrane_output_status" << hex("7f00") << QVariantList{50, 0, 0};
    // Level 1 is 100/254, about 0.39 percent, and reads as 0, so a dimming of 0 does not prove
    // that the wire level is zero.
    QTest::newRow("output status level 1 rounds down")
        << "lestrane_output_status" << hex("0100") << QVariantList{0, 0, 0};
    // Level 255 lies above the top of the scale and is held at 100. In 0x0e the low two bits give
    // 2 and the next two give 3.
    QTest::newRow("output status level 255 capped")
        << "lestrane_output_status" << hex("ff0e") << QVariantList{100, 2, 3};
    QTest::newRow("output status 1 byte")
        << "lestrane_output_status" << hex("fe") << notAvailable(3);

    // 0x5d splits from the low end into 2, 3 and 3 bits: 1, 7 and 2. Level 0x7f appears twice, as
    // 50 percent and as the raw 127 in the last element.
    QTest::newRow("output mode") << "lestrane_output_cfg_mode" << hex("5d7f00ff")
                                 << QVariantList{1, 7, 2, 50, 0, 0, 127};
    // In the third byte, bit 0 turns the dimming into -1 and bits 1-2 both set turn the state into
    // -1. The raw level is still reported last, so it can be written back.
    QTest::newRow("output mode as before power cut")
        << "lestrane_output_cfg_mode" << hex("5d7f07ff") << QVariantList{1, 7, 2, -1, -1, 0, 127};
    // 0x0c has bit 0 clear, bits 1-2 equal to 2 and bit 3 set, hence state 2 and polarity 1. Level
    // 64 is 25.2 percent and reads as 25.
    QTest::newRow("output mode reversed polarity, state 2")
        << "lestrane_output_cfg_mode" << hex("5d400cff") << QVariantList{1, 7, 2, 25, 2, 1, 64};
    QTest::newRow("output mode 2 bytes")
        << "lestrane_output_cfg_mode" << hex("5d7f") << notAvailable(7);

    QTest::newRow("output limits")
        << "lestrane_output_cfg_limits" << hex("1000e803") << QVariantList{16, 1000};
    QTest::newRow("output limits 3 bytes")
        << "lestrane_output_cfg_limits" << hex("1000e8") << notAvailable(2);

    // The value order is not the bit order: bits 8-12, 13-17 and 18-20 come first, then byte 0,
    // then bits 21-31. Here 0x23 and 0x1c give 3, 1 and 7, and byte 0 gives the 5.
    QTest::newRow("output ui config")
        << "lestrane_output_ui_config" << hex("05231c00") << QVariantList{3, 1, 7, 5, 0};
    // All ones shows the width of each field: 5, 5, 3, 8 and 11 bits. None of them treats its
    // highest value as unknown.
    QTest::newRow("output ui config all ones")
        << "lestrane_output_ui_config" << hex("ffffffff") << QVariantList{31, 31, 7, 255, 2047};
    QTest::newRow("output ui config 3 bytes")
        << "lestrane_output_ui_config" << hex("05231c") << notAvailable(5);

    QTest::newRow("input status 3 reads 2")
        << "lestrane_input_status" << hex("03") << QVariantList{2};
    QTest::newRow("input status 1") << "lestrane_input_status" << hex("0100") << QVariantList{1};
    QTest::newRow("input status empty")
        << "lestrane_input_status" << QByteArray() << notAvailable(1);
    // The low four bits of 0x13 are the 3, and the bit above them is the 1.
    QTest::newRow("input mode") << "lestrane_input_cfg_mode" << hex("13000000")
                                << QVariantList{3, 1};
    QTest::newRow("input mode empty")
        << "lestrane_input_cfg_mode" << QByteArray() << notAvailable(2);
    // Inputs order their fields type, show, byte 0, bits 13-17, rest.
    QTest::newRow("input ui config")
        << "lestrane_input_ui_config" << hex("09447400") << QVariantList{4, 5, 9, 2, 3};
    QTest::newRow("input ui config 3 bytes")
        << "lestrane_input_ui_config" << hex("094474") << notAvailable(5);
}

void tst_KxregDistributionTranslators::decode()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, payload);
    QFETCH(QVariantList, expected);
    FAMILY_COMPARE_VALUES(FamilyTest::decode(name, payload), expected);
}

void tst_KxregDistributionTranslators::encode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QByteArray>("expected");

    // The fuse status (element 2) is the device's: its bits go out as ones.
    QTest::newRow("output status half, on")
        << "lestrane_output_status" << QVariantList{50, 1, 3} << hex("7ffd");
    // A missing state goes out as 0, not as ones: 0xfc has its two low bits clear.
    QTest::newRow("output status full")
        << "lestrane_output_status" << QVariantList{100} << hex("fefc");
    QTest::newRow("output status off")
        << "lestrane_output_status" << QVariantList{0, 0} << hex("00fc");
    // Too much dimming is clamped to level 254, whereas a negative one refuses the whole write.
    QTest::newRow("output status above 100 saturates")
        << "lestrane_output_status" << QVariantList{150, 1} << hex("fefd");
    QTest::newRow("output status negative dimming refused")
        << "lestrane_output_status" << QVariantList{-1, 1} << QByteArray();
    QTest::newRow("output status state 4 refused")
        << "lestrane_output_status" << QVariantList{50, 4} << QByteArray();

    QTest::newRow("output mode unchanged")
        << "lestrane_output_cfg_mode" << QVariantList{1, 7, 2, 50, 0, 0, 127} << hex("5d7ff0ff");
    // With dimming at -1 the level byte comes from the last element, 127. A real percentage wins
    // over it: in the next row 25 sends 0x40 although the last element is still 127.
    QTest::newRow("output mode as before power cut")
        << "lestrane_output_cfg_mode" << QVariantList{1, 7, 2, -1, -1, 0, 127} << hex("5d7ff7ff");
    QTest::newRow("output mode 25 percent, state 1, reversed")
        << "lestrane_output_cfg_mode" << QVariantList{1, 7, 2, 25, 1, 1, 127} << hex("5d40faff");
    QTest::newRow("output mode switch mode 4 refused")
        << "lestrane_output_cfg_mode" << QVariantList{4, 7, 2, 50, 0, 0, 127} << QByteArray();
    QTest::newRow("output mode dim mode 8 refused")
        << "lestrane_output_cfg_mode" << QVariantList{1, 8, 2, 50, 0, 0, 127} << QByteArray();
    // -1 is the only negative number accepted for the state or the dimming; it means as before the
    // power cut.
    QTest::newRow("output mode startup state -2 refused")
        << "lestrane_output_cfg_mode" << QVariantList{1, 7, 2, 50, -2, 0, 127} << QByteArray();
    QTest::newRow("output mode startup dimming -2 refused")
        << "lestrane_output_cfg_mode" << QVariantList{1, 7, 2, -2, 0, 0, 127} << QByteArray();
    // The kept level is used here because dimming is -1, and 300 does not fit in its byte.
    QTest::newRow("output mode kept level 300 refused")
        << "lestrane_output_cfg_mode" << QVariantList{1, 7, 2, -1, 0, 0, 300} << QByteArray();

    QTest::newRow("output limits")
        << "lestrane_output_cfg_limits" << QVariantList{16, 1000} << hex("1000e803");
    QTest::newRow("output limit beyond 16 bits refused")
        << "lestrane_output_cfg_limits" << QVariantList{16, 70000} << QByteArray();
    QTest::newRow("negative output limit refused")
        << "lestrane_output_cfg_limits" << QVariantList{-1, 0} << QByteArray();

    QTest::newRow("output ui config")
        << "lestrane_output_ui_config" << QVariantList{3, 1, 7, 5, 0} << hex("05231c00");
    // The two missing values are filled differently: byte 0 goes out as 0, the upper 11 bits as
    // ones.
    QTest::newRow("output ui config of 3 values")
        << "lestrane_output_ui_config" << QVariantList{3, 1, 7} << hex("0023fcff");
    QTest::newRow("output type 32 refused")
        << "lestrane_output_ui_config" << QVariantList{32, 1, 7, 5, 0} << QByteArray();
    QTest::newRow("output show 8 refused")
        << "lestrane_output_ui_config" << QVariantList{3, 1, 8, 5, 0} << QByteArray();

    // The bits above the two fields go out as ones, so 3 and 1 become 0xf3 followed by three 0xff
    // bytes.
    QTest::newRow("input mode") << "lestrane_input_cfg_mode" << QVariantList{3, 1}
                                << hex("f3ffffff");
    QTest::newRow("input mode 16 refused")
        << "lestrane_input_cfg_mode" << QVariantList{16, 0} << QByteArray();
    QTest::newRow("input invert 2 refused")
        << "lestrane_input_cfg_mode" << QVariantList{3, 2} << QByteArray();

    QTest::newRow("input ui config")
        << "lestrane_input_ui_config" << QVariantList{4, 5, 9, 2, 3} << hex("09447400");
    // Here both missing fields become ones: bits 13-17 and 21-31 are set around the 5 in bits
    // 18-20, which gives e4 f7 ff.
    QTest::newRow("input ui config of 3 values")
        << "lestrane_input_ui_config" << QVariantList{4, 5, 9} << hex("09e4f7ff");
    QTest::newRow("input byte 0 of 256 refused")
        << "lestrane_input_ui_config" << QVariantList{4, 5, 256} << QByteArray();
}

void tst_KxregDistributionTranslators::encode()
{
    QFETCH(QString, name);
    QFETCH(QVariantList, values);
    QFETCH(QByteArray, expected);
    // Comparing spaced hex text makes a failure print readable bytes; a refusal is an empty string
    // on both sides.
    QCOMPARE(FamilyTest::encode(name, values).toHex(' '), expected.toHex(' '));
}

// Every percentage survives a write and a read of the dimming unchanged.
void tst_KxregDistributionTranslators::dimLevelsRoundTrip()
{
    // The scales differ, 101 percentages against 255 levels, so the rounding of both directions
    // has to agree. 25 percent is 63.5 levels: sent as 64 it reads back as 25, while 63 would be
    // only 24.8 percent.
    for (int percent = 0; percent <= 100; ++percent) {
        const QByteArray payload = FamilyTest::encode("lestrane_output_status", {percent, 1});
        QCOMPARE(FamilyTest::decode("lestrane_output_status", payload).value(0).toInt(), percent);
    }
}

QTEST_GUILESS_MAIN(tst_KxregDistributionTranslators)
#include "tst_KxregDistributionTranslators.moc"
