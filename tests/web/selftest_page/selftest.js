// The harness's own page: a canvas of a known pattern, a log of the input events that arrive, and
// L and S as the editor has them: through the file pickers where the page finds them, else
// through the file input and a download.
"use strict";

const canvas = document.querySelector("canvas");
const input = document.querySelector("input");
const anchor = document.querySelector("a");

// What S saves: every byte value, so that none is lost or changed on the way.
const SAVED = Uint8Array.from({length: 256}, (_, i) => 255 - i);

window.seen = [];     // one line per event, as harness_selftest.py expects them
window.loaded = null; // the bytes L read, once it has
window.saved = false; // whether S wrote through a picker's handle

// Store pixel (x, y) is (5x, 9y, xy) modulo 256, opaque; the store has a pixel per device pixel.
function drawPattern() {
    canvas.width = 40 * devicePixelRatio;
    canvas.height = 30 * devicePixelRatio;
    const image = new ImageData(canvas.width, canvas.height);
    for (let y = 0; y < canvas.height; y++) {
        for (let x = 0; x < canvas.width; x++) {
            image.data.set([5 * x & 255, 9 * y & 255, x * y & 255, 255], 4 * (y * canvas.width + x));
        }
    }
    canvas.getContext("2d").putImageData(image, 0, 0);
}

const held = (event) => (event.ctrlKey ? " ctrl" : "") + (event.shiftKey ? " shift" : "");

for (const type of ["keydown", "keyup"]) {
    addEventListener(type, (event) => seen.push(`${type} ${event.key} ${event.code} ${event.keyCode}${held(event)}`));
}
// A move's `button` says nothing (and WebKit puts the held one there).
addEventListener("mousemove", (event) => seen.push(`mousemove ${event.buttons} ${event.clientX} ${event.clientY}`));
for (const type of ["mousedown", "mouseup"]) {
    addEventListener(type, (event) =>
        seen.push(`${type} ${event.button} ${event.buttons} ${event.clientX} ${event.clientY}`));
}
addEventListener("wheel", (event) => seen.push(`wheel ${event.deltaY} ${event.clientX} ${event.clientY}`));
addEventListener("contextmenu", (event) => event.preventDefault());

async function load() {
    if (window.showOpenFilePicker) {
        const [handle] = await showOpenFilePicker();
        window.loaded = Array.from(new Uint8Array(await (await handle.getFile()).arrayBuffer()));
    } else {
        input.click();
    }
}

async function save() {
    if (window.showSaveFilePicker) {
        const writable = await (await showSaveFilePicker()).createWritable();
        await writable.write(SAVED);
        await writable.close();
        window.saved = true;
    } else {
        anchor.href = URL.createObjectURL(new Blob([SAVED]));
        anchor.click();
    }
}

input.addEventListener("change", async () => {
    window.loaded = Array.from(new Uint8Array(await input.files[0].arrayBuffer()));
});
addEventListener("keydown", (event) => {
    if (event.key === "l") load();
    if (event.key === "s") save();
});

drawPattern();
canvas.focus();
