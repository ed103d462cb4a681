.pragma library

// What the batch tests' units hold: the settings of the settings file at
// `file` (a resource), but for those `own` gives, by path below the unit.
function holdingTheFile(file, own) {
    var values = {}
    var request = new XMLHttpRequest()
    request.open("GET", "qrc" + file, false)
    request.send()
    var data = JSON.parse(request.responseText).data
    for (var path in data)
        if (path.indexOf("/Settings/") === 0)
            values[path] = data[path]
    for (var key in own)
        values[key] = own[key]
    return values
}
