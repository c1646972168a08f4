// What the browser tests watch in a page they serve, loaded before the page's own scripts: the
// input events that reached it, its script errors, and the keys, wheel turns and context menus it
// left to the browser. It only listens (and passes the console's errors on); it changes nothing the
// page does.
'use strict';
window.testProbe = {
  seen: {keydown: 0, keyup: 0, mousedown: 0, mouseup: 0, wheel: 0},
  pointer: null,      // [clientX, clientY] of the last pointer event
  errors: [],         // uncaught exceptions, rejections nobody handled, refused resources, and
                      // console.error and console.warn (where emscripten's standard error goes)
  cancellable: [],    // every keydown, wheel and contextmenu event
  // Those that no listener of the page cancelled, for the browser to act on: "wheel",
  // "contextmenu" or "keydown KEY".
  leftToBrowser: () => testProbe.cancellable.filter((event) => !event.defaultPrevented)
                           .map((event) => (event.type === 'keydown' ? `keydown ${event.key}` : event.type)),
};

for (const type of Object.keys(testProbe.seen)) {
  addEventListener(type, () => ++testProbe.seen[type], {capture: true});
}
for (const type of ['pointermove', 'pointerdown', 'pointerup']) {
  addEventListener(type, (event) => { testProbe.pointer = [event.clientX, event.clientY]; }, {capture: true});
}

// Kept whole: once its dispatch is over, an event tells whether any listener cancelled it.
for (const type of ['keydown', 'wheel', 'contextmenu']) {
  addEventListener(type, (event) => testProbe.cancellable.push(event), {capture: true, passive: true});
}

// Capturing, the window also hears the errors of elements that failed to load.
addEventListener('error', (event) => {
  const where = event.target === window ? `${event.filename}:${event.lineno}` : event.target.outerHTML;
  testProbe.errors.push(`${event.message || 'failed to load'} (${where})`);
}, {capture: true});
addEventListener('unhandledrejection', (event) => testProbe.errors.push(`unhandled rejection: ${event.reason}`));
document.addEventListener('securitypolicyviolation',
                          (event) => testProbe.errors.push(`refused by the policy: ${event.blockedURI}`));
for (const level of ['error', 'warn']) {
  const write = console[level];
  console[level] = (...parts) => {
    testProbe.errors.push(`console.${level}: ${parts.join(' ')}`);
    write.apply(console, parts);
  };
}
