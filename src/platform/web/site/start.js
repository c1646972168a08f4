// Before the module starts: the message's OK button, and the service worker that keeps the page
// working offline once it has been loaded.
'use strict';
document.querySelector('#message button').addEventListener('click', () => {
  document.getElementById('message').close();
});
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service_worker.js').catch(() => {});
}
