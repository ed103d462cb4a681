# Written by scripts/demo-files.py: the demo files it wrote. Do not edit;
# run the script again after a change of the products or the templates.
# Each entry: a folder of the library, then its files without ".vozo".
set(tc_generated_demo_files)
foreach(entry IN ITEMS
        "alvest_inverter
         Inverter_2800_2800 Inverter_A234_a234 Inverter_A236_a236 Inverter_A23C_a23c"
        "alvest_smart_charger
         BRANVO_II_Smart_A341_a341 BRANVO_II_Smart_A342_a342 BRANVO_II_Smart_A343_a343
         BRANVO_II_Smart_A344_a344 BRANVO_II_Smart_A345_a345 BRANVO_II_Smart_A346_a346
         BRANVO_II_Smart_A347_a347 BRANVO_II_Smart_A348_a348 BRANVO_II_Smart_A349_a349
         BRANVO_II_Smart_A34A_a34a BRANVO_II_Smart_A34B_a34b BRANVO_II_Smart_A34C_a34c
         BRANVO_II_Smart_A34D_a34d BRANVO_II_Smart_A34E_a34e BRANVO_II_Smart_A34F_a34f
         BRANVO_II_Smart_A351_a351 BRANVO_II_Smart_A352_a352 BRANVO_II_Smart_A353_a353
         BRANVO_II_Smart_A354_a354 BRANVO_II_Smart_A355_a355 BRANVO_II_Smart_A356_a356
         BRANVO_II_Smart_A357_a357 BRANVO_II_Smart_A358_a358 BRANVO_II_Smart_A359_a359
         BRANVO_II_Smart_A35A_a35a BRANVO_II_Smart_A35B_a35b BRANVO_II_Smart_A35C_a35c
         BRANVO_II_Smart_A35D_a35d BRANVO_II_Smart_A35E_a35e BRANVO_II_Smart_A35F_a35f
         IP43_12_50_1_1_230V_a340 PELGAR_Smart_24_16_a37f Smart_Charger_A360_a360
         Smart_Charger_A361_a361 Smart_Charger_A362_a362 Smart_Charger_A363_a363
         Smart_Charger_A364_a364 Smart_Charger_A365_a365 Smart_Charger_A366_a366
         Smart_Charger_A367_a367 Smart_Charger_A368_a368 Smart_Charger_A369_a369
         Smart_Charger_A36A_a36a Smart_Charger_A36B_a36b"
        "brevan
         750_c050"
        "dorva_hs
         Dorva_HS19_A481_a481"
        "dorva_qf
         Dorva_QF_A442_a442 Dorva_QF_A443_a443 Dorva_QF_A444_a444 Dorva_QF_A445_a445
         Dorva_QF_A446_a446 Dorva_QF_A447_a447"
        "energymeter
         Energy_Meter_A1B1_a1b1"
        "evcs
         EVCS_32A_c027 EVCS_32A_c070"
        "grt
         12V_24V_100A_a3b1 12V_24V_220A_a3b2 48V_100A_a3b3"
        "inverter_qf
         Rodavavi_DA_A401_a401 Rodavavi_DA_A402_a402 Rodavavi_DA_A403_a403 Rodavavi_DA_A404_a404"
        "inverters_chargers
         DorvaPlus_II_1959_1959 Dorva_1421_1421 Dorva_Compact_2101_2101 Felmar_1958_1958
         Felmar_2612_2612 Felmar_2623_2623 ZI_Var_Charger_2002_2002"
        "kxbusbms
         Prototype_c0f0 ZE_Vez_IDE_VU_a3ed"
        "lodrik
         Lodrik_A38A_a38a Lodrik_A38B_a38b Lodrik_A38C_a38c Lodrik_A38D_a38d Lodrik_A38E_a38e"
        "nuvrelng
         Nuvrel_NG_A1D0_a1d0 Nuvrel_NG_A1D1_a1d1 Nuvrel_NG_A1D2_a1d2 Nuvrel_NG_A1D3_a1d3
         Nuvrel_NG_A1D4_a1d4 Nuvrel_NG_KX_Can_A1C0_a1c0 Nuvrel_NG_KX_Can_A1C1_a1c1
         Nuvrel_NG_KX_Can_A1C2_a1c2 Nuvrel_NG_KX_Can_A1C3_a1c3 Nuvrel_NG_KX_Can_A1C4_a1c4"
        "ombrin
         12_8V_20Ah_a185 12_8V_30Ah_a186 12_8V_40Ah_a187"
        "pimbrel
         Rezur_OVA_NG_12_200_a3e9"
        "pramel
         12_8V_A0E0_a0e0 12_8V_A0E1_a0e1 12_8V_A0E2_a0e2 12_8V_A0E3_a0e3 12_8V_A0E4_a0e4
         12_8V_A0E5_a0e5 12_8V_A0E6_a0e6 12_8V_A0E7_a0e7 12_8V_A0E8_a0e8 12_8V_A0E9_a0e9
         12_8V_A0EB_a0eb 12_8V_A0EC_a0ec 12_8V_A0ED_a0ed 12_8V_A0F0_a0f0 12_8V_A0F1_a0f1
         12_8V_A0F2_a0f2 12_8V_A0F3_a0f3 24V_A0EE_a0ee 24V_A0EF_a0ef"
        "quendosmart
         Quendo_Smart_A3C0_a3c0 Quendo_Smart_A3C1_a3c1 Quendo_Smart_A3C2_a3c2 Quendo_Smart_A3C3_a3c3
         Quendo_Smart_A3C4_a3c4 Quendo_Smart_A3C5_a3c5 Quendo_Smart_A3C6_a3c6 Quendo_Smart_A3C7_a3c7
         Quendo_Smart_A3C8_a3c8 Quendo_Smart_A3C9_a3c9 Quendo_Smart_A3CA_a3ca Quendo_Smart_A3CB_a3cb
         Quendo_Smart_A3CC_a3cc Quendo_Smart_A3CD_a3cd Quendo_Smart_A3CE_a3ce Quendo_Smart_A3CF_a3cf
         Quendo_Smart_A3D0_a3d0 Quendo_Smart_A3D1_a3d1 Quendo_Smart_A3D2_a3d2 Quendo_Smart_A3D3_a3d3
         Quendo_Smart_A3D5_a3d5 Quendo_Smart_A3D6_a3d6 Quendo_XS_12_24_20_a3f1
         Quendo_XS_24_12_50_a3f2"
        "quiltar
         Quiltar_A3A4_a3a4 Quiltar_A3A5_a3a5"
        "rezurova
         Rezur_OVA_12_200_a3e8"
        "solar_charger
         Gavrin_A040_a040 Gavrin_A041_a041 Gavrin_A042_a042 Gavrin_A043_a043 Gavrin_A044_a044
         Gavrin_A045_a045 Gavrin_A046_a046 Gavrin_A047_a047 Gavrin_A048_a048 Gavrin_A049_a049
         Gavrin_A04A_a04a Gavrin_A04B_a04b Gavrin_A04C_a04c Gavrin_A04D_a04d Gavrin_A04E_a04e
         Gavrin_A04F_a04f Korvel_Charger_A050_a050 Korvel_Charger_A051_a051 Korvel_Charger_A052_a052
         Korvel_Charger_A053_a053 Korvel_Charger_A054_a054 Korvel_Charger_A055_a055
         Korvel_Charger_A056_a056 Korvel_Charger_A057_a057 Korvel_Charger_A058_a058
         Korvel_Charger_A059_a059 Korvel_Charger_A05A_a05a Korvel_Charger_A05B_a05b
         Korvel_Charger_A05C_a05c Korvel_Charger_A05D_a05d Korvel_Charger_A05E_a05e
         Korvel_Charger_A05F_a05f Korvel_Charger_A060_a060 Korvel_Charger_A061_a061
         Korvel_Charger_A062_a062 Korvel_Charger_A063_a063 Korvel_Charger_A064_a064
         Korvel_Charger_A065_a065 Korvel_Charger_A066_a066 Korvel_Charger_A067_a067
         Korvel_Charger_A068_a068 Korvel_Charger_A069_a069 Korvel_Charger_A06A_a06a
         Korvel_Charger_A06C_a06c Korvel_Charger_A06D_a06d Korvel_Charger_A06E_a06e
         Korvel_Charger_A06F_a06f Korvel_Charger_A070_a070 Korvel_Charger_A071_a071
         Korvel_Charger_A072_a072 Korvel_Charger_A073_a073 Korvel_Charger_A074_a074
         Korvel_Charger_A075_a075 Korvel_Charger_A076_a076 Korvel_Charger_A077_a077
         Korvel_Charger_A078_a078 Korvel_Charger_A079_a079 Korvel_Charger_A07A_a07a
         Korvel_Charger_A07B_a07b Korvel_Charger_A07C_a07c Korvel_Charger_A07D_a07d
         Korvel_Charger_A07E_a07e Korvel_Charger_A07F_a07f Korvel_Charger_A101_a101
         Korvel_Charger_A102_a102 Korvel_Charger_A103_a103 Korvel_Charger_A104_a104
         Korvel_Charger_A105_a105 Korvel_Charger_A106_a106 Korvel_Charger_A107_a107
         Korvel_Charger_A108_a108 Korvel_Charger_A109_a109 Korvel_Charger_A10A_a10a
         Korvel_Charger_A10B_a10b Korvel_Charger_A10C_a10c Korvel_Charger_A10D_a10d
         Korvel_Charger_A10E_a10e Korvel_Charger_A10F_a10f Korvel_Charger_A110_a110
         Korvel_Charger_A111_a111 Korvel_Charger_A112_a112 Korvel_Charger_A113_a113
         Korvel_Charger_A114_a114 Korvel_Charger_A115_a115 Korvel_Charger_A116_a116
         Korvel_Charger_A117_a117"
        "strevin
         Strevin_520_c021 Strevin_520_c022 Strevin_530_c02c"
        "tavokrezurova
         1000_NG_a3e7 1000_a3e6 500_NG_a3e4 500_a3e5"
        "tressan_charger
         IP65_12_10_a339 IP65_12_7_a338 IP65_12_7_a33c IP65_24_5_a33a IP65_24_8_a33b VU22_12_15_a320
         VU22_12_15_a326 VU22_12_15_a32c VU22_12_15_a332 VU22_12_20_a321 VU22_12_20_a327
         VU22_12_20_a32d VU22_12_20_a333 VU22_12_30_a322 VU22_12_30_a328 VU22_12_30_a32e
         VU22_12_30_a334 VU22_24_12_a324 VU22_24_12_a32a VU22_24_12_a330 VU22_24_12_a336
         VU22_24_16_a325 VU22_24_16_a32b VU22_24_16_a331 VU22_24_16_a337 VU22_24_8_a329
         VU22_24_8_a32f VU22_24_8_a335"
        "zcm
         Battery_monitor_0200_0200 Battery_monitor_0201_0201 Battery_monitor_0203_0203
         Battery_monitor_0204_0204 Battery_monitor_0205_0205 Battery_monitor_A380_a380
         Battery_monitor_A381_a381 Battery_monitor_A382_a382 Battery_monitor_A383_a383
         Battery_monitor_A388_a388 Battery_monitor_Smart_0202_0202"
        "zezuroroda
         Zezur_ORO_DA_A3E0_a3e0"
    )
    string(REGEX MATCHALL "[^ \n]+" names "${entry}")
    list(POP_FRONT names folder)
    foreach(name IN LISTS names)
        list(APPEND tc_generated_demo_files ${demos_dir}/${folder}/${name}.vozo)
    endforeach()
endforeach()
