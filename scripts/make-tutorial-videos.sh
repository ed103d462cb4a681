#!/bin/sh
# Renews the short portrait tutorial clips under resources/theme/videos: one
# step card after another, H.264 in MP4 without sound. Run from the
# repository root after changing a step text; the clips are kept in git so the
# build needs no video encoder.
set -eu

font=/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf
out=resources/theme/videos
mkdir -p "$out"

# make FILE WIDTH HEIGHT SECONDS STEP...
make() {
    file=$1 w=$2 h=$3 len=$4
    shift 4
    n=$#
    filters="" i=0
    for step in "$@"; do
        from=$(awk "BEGIN { print $len * $i / $n }")
        to=$(awk "BEGIN { print $len * ($i + 1) / $n }")
        filters="$filters${filters:+,}drawtext=fontfile=$font:text='$step':fontcolor=white:fontsize=$((w / 14)):x=(w-text_w)/2:y=(h-text_h)/2:enable='between(t,$from,$to)'"
        i=$((i + 1))
    done
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "color=c=0x387dc5:s=${w}x${h}:r=10:d=$len" \
        -vf "$filters" -c:v libx264 -preset veryslow -crf 30 -pix_fmt yuv420p -an \
        -movflags +faststart -map_metadata -1 -fflags +bitexact "$out/$file"
}

make video_unpair_android_cropped.mp4 338 540 12.68 \
    "1  Open the phone settings" "2  Open Bluetooth" "3  Tap the gear beside the product" \
    "4  Tap Unpair"
make video_unpair_ios.mp4 260 540 10.4 \
    "1  Open the settings" "2  Open Bluetooth" "3  Tap the info sign" "4  Tap Forget"
make android_airplane_mode.mp4 360 640 11.64 \
    "1  Swipe down from the top" "2  Tap Airplane mode" "3  Wait a few seconds" \
    "4  Tap Airplane mode again"
