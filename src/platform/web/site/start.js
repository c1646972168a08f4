// Before the module starts: the message's OK button and keys, and the service worker that keeps the page
// working offline once it has been loaded.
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
