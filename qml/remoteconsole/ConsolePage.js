.pragma library
// What passes between the view and the console page: the script put into
// every loaded page, and the messages the page sends back through its title.

// The web view consumes pointer and key events itself; this script tells
// the view, through the document title, that the user works in the console.
// It also lets the page reach under the system bars on phones.
const injectedJs = "(function () {\n"
    + "try {\n"
    + "  var meta = document.querySelector('meta[name=viewport]');\n"
    + "  if (!meta) { meta = document.createElement('meta'); meta.name = 'viewport';"
    + " document.head.appendChild(meta); }\n"
    + "  var content = meta.getAttribute('content') || '';\n"
    + "  if (content.indexOf('viewport-fit=cover') < 0)\n"
    + "    meta.setAttribute('content', (content ? content + ',' : '')"
    + " + 'width=device-width, initial-scale=1, viewport-fit=cover');\n"
    + "  if (!document.getElementById('__qt_safearea')) {\n"
    + "    var style = document.createElement('style'); style.id = '__qt_safearea';\n"
    + "    style.textContent = 'html,body{margin:0;padding:0}'"
    + " + 'body{padding:env(safe-area-inset-top) env(safe-area-inset-right)"
    + " env(safe-area-inset-bottom) env(safe-area-inset-left);box-sizing:border-box}';\n"
    + "    document.head.appendChild(style);\n"
    + "  }\n"
    + "} catch (e) {}\n"
    + "try {\n"
    + "  if (!window.__qtInteractionInstalled) {\n"
    + "    window.__qtInteractionInstalled = true;\n"
    + "    var last = 0, seq = 0;\n"
    + "    var pulse = function (kind) {\n"
    + "      var now = Date.now();\n"
    + "      if (now - last < 200) return;\n"
    + "      last = now; seq += 1;\n"
    + "      var previous = document.title;\n"
    + "      document.title = 'QTMSG:' + encodeURIComponent(JSON.stringify("
    + "{type: 'interaction', kind: kind, seq: seq, t: now}));\n"
    + "      setTimeout(function () { document.title = previous; }, 50);\n"
    + "    };\n"
    + "    ['pointerdown', 'pointermove', 'mousemove', 'touchstart', 'wheel', 'keydown']"
    + ".forEach(function (kind) {\n"
    + "      var passive = kind !== 'pointerdown' && kind !== 'keydown';\n"
    + "      window.addEventListener(kind, function () { pulse(kind); },"
    + " {capture: true, passive: passive});\n"
    + "    });\n"
    + "  }\n"
    + "} catch (e) {}\n"
    + "return true;\n"
    + "})()"

const messagePrefix = "QTMSG:"

// The message a title carries, or null for a plain title or one whose rest
// is not JSON.
function titleMessage(title) {
    if (typeof title !== "string" || !title.startsWith(messagePrefix))
        return null
    try {
        const message = JSON.parse(decodeURIComponent(title.substring(messagePrefix.length)))
        return message !== null && typeof message === "object" ? message : null
    } catch (e) {
        return null
    }
}

// Whether an interaction message is new: one with a "seq" not above the
// last one seen is a repeat.
function isNewInteraction(message, lastSeq) {
    if (!message || message.type !== "interaction")
        return false
    return message.seq === undefined || !(message.seq <= lastSeq)
}

// Share of the build received, 0 (spinner) while the size is unknown.
function progressOf(received, total) {
    if (!(total > 0))
        return 0
    return Math.max(0, Math.min(1, received / total))
}

function formatMb(bytes) {
    return (bytes / (1024 * 1024)).toFixed(1) + " MB"
}
