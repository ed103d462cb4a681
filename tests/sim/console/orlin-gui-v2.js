// Stand-in console: speaks MQTT 3.1.1 over the server's "/websocket-mqtt",
// learns the portal id, asks for a full publish with an echo token, shows
// every value it receives and can publish a write.
(function () {
    "use strict";
    var state = { module: false, connected: false, portalId: "", values: {}, echoed: false,
                  errors: [] };
    window.consoleState = state;

    function utf8(text) { return new TextEncoder().encode(text); }
    function text(bytes) { return new TextDecoder().decode(bytes); }

    // Remaining length: seven bits a byte, low group first.
    function encodeLength(length) {
        var out = [];
        do {
            var digit = length % 128;
            length = Math.floor(length / 128);
            out.push(length > 0 ? digit | 0x80 : digit);
        } while (length > 0);
        return out;
    }
    function mqttString(value) {
        var bytes = utf8(value);
        return [bytes.length >> 8, bytes.length & 0xff].concat(Array.from(bytes));
    }
    function frame(first, body) {
        return new Uint8Array([first].concat(encodeLength(body.length), body));
    }
    function connectPacket(clientId) {
        var body = mqttString("MQTT").concat([4, 0x02, 0, 60], mqttString(clientId));
        return frame(0x10, body);
    }
    var packetId = 0;
    function subscribePacket(filter) {
        packetId = packetId % 65535 + 1;
        return frame(0x82, [packetId >> 8, packetId & 0xff].concat(mqttString(filter), [0]));
    }
    function publishPacket(topic, payload) {
        return frame(0x30, mqttString(topic).concat(Array.from(utf8(payload))));
    }

    // Splits the received bytes into packets; keeps an unfinished tail.
    var pending = new Uint8Array(0);
    function takePackets(chunk) {
        var joined = new Uint8Array(pending.length + chunk.length);
        joined.set(pending);
        joined.set(chunk, pending.length);
        var packets = [], at = 0;
        while (at < joined.length) {
            var length = 0, multiplier = 1, i = at + 1, complete = false;
            while (i < joined.length && i < at + 5) {
                length += (joined[i] & 0x7f) * multiplier;
                multiplier *= 128;
                if ((joined[i++] & 0x80) === 0) { complete = true; break; }
            }
            if (!complete || i + length > joined.length)
                break;
            packets.push({ type: joined[at] >> 4, body: joined.subarray(i, i + length) });
            at = i + length;
        }
        pending = joined.slice(at);
        return packets;
    }

    function show(topic, payload) {
        var value;
        try { value = JSON.parse(payload).value; } catch (e) { value = payload; }
        state.values[topic] = value;
        var id = "v-" + topic.replace(/[^A-Za-z0-9]/g, "_");
        var element = document.getElementById(id);
        if (!element) {
            element = document.createElement("div");
            element.id = id;
            element.className = "value";
            document.getElementById("values").appendChild(element);
        }
        element.textContent = topic.split("/").slice(2).join("/") + " = " + value;
    }

    var socket = null;
    var echoToken = "echo-" + Math.floor(Math.random() * 1e9);
    function send(bytes) { if (socket && socket.readyState === 1) socket.send(bytes); }
    function keepAlive() {
        if (state.portalId)
            send(publishPacket("R/" + state.portalId + "/keepalive",
                JSON.stringify({ "keepalive-options": [{ "full-publish-completed-echo": echoToken }] })));
    }

    function onPublish(body) {
        var topicLength = (body[0] << 8) | body[1];
        var topic = text(body.subarray(2, 2 + topicLength));
        var payload = text(body.subarray(2 + topicLength));
        var levels = topic.split("/");
        if (!state.portalId && levels[2] === "system" && levels[4] === "Serial") {
            state.portalId = levels[1];
            send(subscribePacket("N/" + state.portalId + "/#"));
            keepAlive();
            return;
        }
        if (levels[2] === "full_publish_completed") {
            state.echoed = payload.indexOf(echoToken) >= 0;
            return;
        }
        show(topic, payload);
    }

    window.consoleWrite = function (path, value) {
        send(publishPacket("W/" + state.portalId + "/" + path, JSON.stringify({ value: value })));
    };

    window.startConsole = function (exports) {
        // The program names the theme in the address, as the real console reads it.
        if (/[?&]colorScheme=light/.test(location.search)) {
            document.body.style.background = "#f4f3ef";
            document.body.style.color = "#1a1917";
        }
        state.module = exports.add(2, 3) === 5;
        var status = document.getElementById("status");
        status.textContent = state.module ? "module ready, connecting" : "module broken";
        socket = new WebSocket("ws://" + location.host + "/websocket-mqtt", ["mqtt"]);
        socket.binaryType = "arraybuffer";
        socket.onopen = function () {
            send(connectPacket("standin-" + Math.floor(Math.random() * 1e6)));
        };
        socket.onmessage = function (event) {
            takePackets(new Uint8Array(event.data)).forEach(function (packet) {
                if (packet.type === 2) {
                    state.connected = packet.body[1] === 0;
                    status.textContent = state.connected ? "connected" : "refused";
                    send(subscribePacket("N/+/system/0/Serial"));
                } else if (packet.type === 3) {
                    onPublish(packet.body);
                }
            });
        };
        socket.onerror = function () { state.errors.push("socket error"); };
        socket.onclose = function () { state.connected = false; status.textContent = "closed"; };
        setInterval(keepAlive, 30000);
    };
})();
