#pragma once

// The QML modules the program registers its C++ types in, as the pages
// import them.
namespace TcQmlModule {

inline constexpr char kApp[] = "com.tamselo.tamselo_connect";
inline constexpr char kKxLib[] = "com.tamselo.kxlib";
inline constexpr char kByteArrayHelper[] = "com.tamselo.bytearrayhelper";
inline constexpr char kKxDirectLib[] = "com.tamselo.kxdirect_lib";
inline constexpr char kBleUpdaterLib[] = "com.tamselo.ble_updater_lib";
inline constexpr char kKxbusUpdaterLib[] = "com.tamselo.kxbus_updater_lib";

} // namespace TcQmlModule
