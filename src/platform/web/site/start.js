// Before the module starts: the message's OK button and keys, the service worker that keeps the page
// working offline once it has been loaded, and what the page says in the canvas's place when the
// editor cannot start.
'use strict';
const message = document.getElementById('message');
message.querySelector('button').addEventListener('click', () => message.close());
// Return closes it wherever the focus is; Escape does by itself.
message.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') {
    event.preventDefault();
    message.close();
  }
});
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service_worker.js').catch(() => {});
}

const startFailures = {
  noWebAssembly: 'This browser cannot run WebAssembly, which the editor is made of. ' +
                 'Open this page in a current browser, or turn WebAssembly on in this one.',
  filesMissing: "The editor's files could not be loaded: check the connection and reload.",
};

// Shows CAUSE in place of the canvas, unless an earlier cause is shown or the editor already runs
// (page.js's blockeditPage has its canvas once the module has opened it).
function cannotStart(cause) {
  const failure = document.getElementById('start-failure');
  if (!failure.hidden || (typeof blockeditPage === 'object' && blockeditPage.canvas !== null)) return;
  failure.textContent = cause;
  failure.hidden = false;
  document.getElementById('editor').hidden = true;
}

if (typeof WebAssembly !== 'object') cannotStart(startFailures.noWebAssembly);
// A script that did not arrive (its element's error event does not bubble, but is captured); a
// .wasm that did not, or that would not compile (emscripten's runtime aborts, or its fetch
// rejects with no one to handle it).
addEventListener('error', (event) => {
  if (event.target instanceof HTMLScriptElement) cannotStart(startFailures.filesMissing);
}, {capture: true});
addEventListener('unhandledrejection', () => cannotStart(startFailures.filesMissing));
// The module's settings, which blockedit.js takes up when it finds them.
var Module = {onAbort: () => cannotStart(startFailures.filesMissing)};
