# The layers of the project, lowest first: one rung per folder of src/, in the
# order their includes and links stack them, then the QML module and the
# tests. A folder whose rooms stack among themselves has one rung per room,
# named "<folder>/<room>" (src/firmware/formats). A library may link
# libraries of its own layer and of lower ones only; names joined by ":"
# share a layer. The configure step fails on any link
# that points upward, and scripts/check-includes.py (a test) reads this list to
# fail on an include that points upward, so the rule holds without anyone
# having to remember it.
set(TC_LAYERS
    "platform"
    "kxbus_common"
    "kxbusupdater"
    "transport"
    "registers"
    "devices:kxbus_system"
    "settings"
    "firmware/formats"
    "firmware/finders"
    "firmware/library"
    "firmware/updaters"
    "ble"
    "network"
    "security"
    "gateway"
    "trends"
    "tools"
    "app"
    "ui"
    "tests")

# The folders of qml/, lowest first, for the same include script: a QML file
# uses the types of its own folder and of lower ones only ("." is Main.qml and
# its neighbours at the top of qml/).
set(TC_QML_LAYERS
    "js"
    "singletons"
    "base"
    "settingrows"
    "appsettings"
    "settingslock"
    "shell"
    "webview"
    "devicesettings"
    "settingsfiles"
    "applicationsettings"
    "deviceframe"
    "trends"
    "firmwareupdate"
    "devicelist"
    "solarcharger"
    "chargecycle"
    "accharger"
    "dcdc"
    "batterymonitor"
    "lithium"
    "morrincharger"
    "compactbms"
    "modularbms"
    "irradiancesensor"
    "inverter"
    "quendosmart"
    "inverter-settings"
    "inverterpages"
    "kxbussystem"
    "kxbus"
    "remoteconsole"
    "gateway"
    "lestrane"
    "energymeter"
    "evcs"
    "inverterstandalone"
    "batchprogram"
    "instantreadout"
    ".")

# tc_layer(<target> <layer>): declared beside the target's definition.
function(tc_layer target layer)
    _tc_layer_rank(${layer} rank)
    if(rank LESS 0)
        message(FATAL_ERROR "tc_layer(${target} ${layer}): no such layer; the layers are: ${TC_LAYERS}")
    endif()
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT path MATCHES "^\\.\\.")
        # A library under src/<folder>/ is in that folder's layer; where the
        # folder has a rung per room, one under src/<folder>/<room>/ is on
        # that room's rung, and one at the folder's top on any of them.
        string(REGEX REPLACE "/.*" "" folder "${path}")
        string(REGEX REPLACE "/.*" "" layerFolder "${layer}")
        if(NOT layerFolder STREQUAL folder)
            message(FATAL_ERROR "tc_layer(${target} ${layer}): a library of src/${folder} is in the layer ${folder}")
        endif()
        string(REGEX MATCH "^[^/]+/[^/]+" room "${path}")
        if(layer MATCHES "/" AND room AND NOT layer STREQUAL room)
            message(FATAL_ERROR "tc_layer(${target} ${layer}): a library of src/${room} is on the rung ${room}")
        endif()
    endif()
    set_property(TARGET ${target} PROPERTY TC_LAYER ${layer})
endfunction()

function(_tc_layer_rank layer out)
    set(rank -1)
    set(index 0)
    foreach(names IN LISTS TC_LAYERS)
        string(REPLACE ":" ";" names "${names}")
        if(layer IN_LIST names)
            set(rank ${index})
        endif()
        math(EXPR index "${index} + 1")
    endforeach()
    set(${out} ${rank} PARENT_SCOPE)
endfunction()

function(_tc_collect_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _tc_collect_targets(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Run once at the end of the top-level list file, when every target exists.
# Every static library that the project defines must declare its layer; the
# static plugin and object libraries that Qt's commands generate for a target
# are left out.
function(tc_check_layers)
    _tc_collect_targets(${PROJECT_SOURCE_DIR} targets)
    set(errors)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC|SHARED|MODULE|INTERFACE)_LIBRARY$")
            continue()
        endif()
        get_target_property(layer ${target} TC_LAYER)
        if(NOT layer)
            get_target_property(generated ${target} _qt_is_plugin_target)
            if(type STREQUAL "STATIC_LIBRARY" AND NOT generated)
                list(APPEND errors "  ${target} declares no layer: add tc_layer(${target} <layer>) beside its definition")
            endif()
            continue()
        endif()
        _tc_layer_rank(${layer} rank)

        get_target_property(direct ${target} LINK_LIBRARIES)
        get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
        set(linked)
        foreach(item IN LISTS direct interface)
            # Generator expressions ($<LINK_ONLY:...>, $<LINK_LIBRARY:...>)
            # wrap the names, and no layered target has "::" in its name: every
            # word that names a target counts.
            string(REGEX MATCHALL "[A-Za-z0-9_.+-]+" words "${item}")
            foreach(word IN LISTS words)
                if(TARGET ${word})
                    list(APPEND linked ${word})
                endif()
            endforeach()
        endforeach()
        list(REMOVE_DUPLICATES linked)

        foreach(dependency IN LISTS linked)
            get_target_property(dependencyLayer ${dependency} TC_LAYER)
            if(NOT dependencyLayer)
                continue()
            endif()
            _tc_layer_rank(${dependencyLayer} dependencyRank)
            if(dependencyRank GREATER rank)
                list(APPEND errors "  ${target} (${layer}) links ${dependency} (${dependencyLayer}), a higher layer")
            endif()
        endforeach()
    endforeach()
    if(errors)
        string(REPLACE ";" "\n" errors "${errors}")
        string(REPLACE ";" " < " order "${TC_LAYERS}")
        string(REPLACE ":" " beside " order "${order}")
        message(FATAL_ERROR "Library layers: links point down only (${order}):\n${errors}")
    endif()
endfunction()
