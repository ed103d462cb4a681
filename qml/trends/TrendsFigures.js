.pragma library
.import "../js/Utils.js" as Utils

// A day's lowest and highest value as "low/high". A day without samples gives
// "-9999", which the summary shows as "-", rather than "NaN/NaN".
function minMax(low, lowDecimals, high, highDecimals) {
    if (isNaN(low) && isNaN(high))
        return "-9999"
    function figure(v, decimals) {
        return isNaN(v) ? "-" : Utils.fixed(v, decimals)
    }
    return figure(low, lowDecimals) + "/" + figure(high, highDecimals)
}
