// Stand-in loader: compiles the module the way the real console's loader
// does, then starts the console script with the module's exports.
(function () {
    var status = document.getElementById("status");
    fetch("orlin-gui-v2.wasm")
        .then(function (response) { return response.arrayBuffer(); })
        .then(function (bytes) { return WebAssembly.instantiate(bytes, {}); })
        .then(function (result) {
            var script = document.createElement("script");
            script.src = "orlin-gui-v2.js";
            script.onload = function () { window.startConsole(result.instance.exports); };
            document.body.appendChild(script);
        })
        .catch(function (error) { status.textContent = "module failed: " + error; });
})();
