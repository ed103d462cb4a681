import QtQml

// The name of the cellular operator that a gateway reports, either as a name
// or as its network code (three digits of country and two or three of
// network), looked up in the table of mobile network codes.
QtObject {
    id: root

    property string jsonFile: "qrc:/ext/shared-definitions/json/mcc-mnc-list.json"
    property string opName: "--"

    // The reported operator: a name, a code, or nothing.
    function resolve(value) {
        const text = value === undefined || value === null ? "" : String(value)
        if (text === "") {
            opName = "--"
            return
        }
        const code = /^(\d{3})(\d{2,3})$/.exec(text)
        if (code)
            getOperatorName(jsonFile, code[1], code[2])
        else
            opName = text
    }

    // Asynchronous; the last matching record wins, and without a match the
    // name stays as it was.
    function getOperatorName(source, mcc, mnc) {
        const request = new XMLHttpRequest()
        request.onreadystatechange = function () {
            if (request.readyState !== XMLHttpRequest.DONE || !request.responseText)
                return
            let table
            try {
                table = JSON.parse(request.responseText)
            } catch (e) {
                console.warn("Operator table unreadable:", e)
                return
            }
            // The vendored table is the bare list; a table keyed by
            // "operators" is read too.
            const records = Array.isArray(table) ? table : table && Array.isArray(table.operators)
                                                               ? table.operators : []
            for (let i = 0; i < records.length; ++i) {
                const r = records[i]
                if (r && String(r.mcc) === mcc && String(r.mnc) === mnc)
                    root.opName = r.operator === null || r.operator === undefined ? "" : String(r.operator)
            }
        }
        request.open("GET", source)
        request.send()
    }
}
