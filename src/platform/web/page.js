// The browser backend's side in the page: the canvas, the events it queues for the next input
// query, the file pickers and the message dialog. web_platform.cpp calls each step.
var blockeditPage = {
  canvas: null,
  context: null,
  events: [],
  modalOpen: false,
  eventKinds: null,  // the editor's numbers of the events queued, given to open
  openedFile: null,  // the File that the open picker gave
  saveHandle: null,  // the FileSystemFileHandle that the save picker gave
  fileInput: null,
  answer: '',        // what the last picker or write said: the name picked, or why it failed
  wakeForKey: null,  // while the editor waits for a refresh: ends the wait at once
  // What the browser tests wait on: the events queued so far, and how many of them the frames
  // shown so far had taken. An input has had its effect on the canvas and the title once
  // eventsShown has reached the eventsQueued that followed it.
  eventsQueued: 0,
  eventsShown: 0,

  // KINDS are the editor's event numbers, by name. (Destructured, they would be lost: emscripten
  // 3.1.6's optimizer drops a destructuring declaration whose names only closures use.)
  open(kinds) {
    this.eventKinds = kinds;
    const canvas = document.getElementById('editor');
    this.canvas = canvas;
    this.context = canvas.getContext('2d', {alpha: false});
    const queue = (type, a = 0, b = 0, key = '', code = '') => {
      // A modal window takes the presses; a key or button let go meanwhile still counts.
      if (!this.modalOpen || type === kinds.keyUp || type === kinds.buttonUp) this.push({type, a, b, key, code});
    };
    const canvasPoint = (event) => {
      const box = canvas.getBoundingClientRect();
      const ratio = canvas.width / box.width;
      return [Math.floor((event.clientX - box.left) * ratio), Math.floor((event.clientY - box.top) * ratio)];
    };
    window.addEventListener('keydown', (event) => {
      // Function keys stay the browser's (reload, full screen, closing the tab), and while a
      // message is open every key is its own: Escape closes it.
      if (!this.modalOpen && !/^F\d+$/.test(event.code)) event.preventDefault();
      queue(kinds.keyDown, event.repeat ? 1 : 0, 0, event.key, event.code);
      // The frame that reads the key runs now, while the press is being handled: Firefox and
      // Safari open a file input only then, or within a user activation that may have expired
      // by the next refresh.
      if (this.wakeForKey) this.wakeForKey();
    });
    window.addEventListener('keyup', (event) => queue(kinds.keyUp, 0, 0, event.key, event.code));
    canvas.addEventListener('pointerdown', (event) => canvas.setPointerCapture(event.pointerId));
    canvas.addEventListener('mousedown', (event) => {
      event.preventDefault();
      canvas.focus();
      queue(kinds.buttonDown, event.button);
    });
    window.addEventListener('mouseup', (event) => queue(kinds.buttonUp, event.button));
    canvas.addEventListener('pointermove', (event) => queue(kinds.pointerMoved, ...canvasPoint(event)));
    canvas.addEventListener('wheel', (event) => {
      event.preventDefault();
      queue(kinds.wheelTurned, Math.round(event.deltaY * 1000), event.deltaMode);
    }, {passive: false});
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    const activated = (gained) => this.push({type: kinds.activation, a: gained ? 1 : 0, b: document.hidden ? 1 : 0});
    window.addEventListener('blur', () => activated(false));
    window.addEventListener('focus', () => activated(true));
    document.addEventListener('visibilitychange', () => activated(!document.hidden && document.hasFocus()));
    canvas.focus();
  },

  // Calls wake with the time of the display's next refresh, or with -1 at a key press before it.
  waitForRefresh(wake) {
    let waiting = true;
    const end = (time) => {
      if (!waiting) return;
      waiting = false;
      this.wakeForKey = null;
      wake(time);
    };
    this.wakeForKey = () => end(-1);
    requestAnimationFrame(end);
  },

  push(event) {
    this.events.push(event);
    ++this.eventsQueued;
  },

  resize(width, height, ratio) {
    // Setting a canvas's size clears it, even to the size it has.
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
    }
    this.canvas.style.width = `${width / ratio}px`;
    this.canvas.style.height = `${height / ratio}px`;
  },

  // Copies a rectangle of 0x00RRGGBB window pixels to the canvas.
  show(pixels, stride, x, y, width, height) {
    const image = this.context.createImageData(width, height);
    const bytes = image.data;
    let at = 0;
    for (let row = 0; row < height; ++row) {
      let from = (pixels >> 2) + (y + row) * stride + x;
      for (let column = 0; column < width; ++column, ++from) {
        const pixel = HEAPU32[from];
        bytes[at++] = (pixel >> 16) & 0xff;
        bytes[at++] = (pixel >> 8) & 0xff;
        bytes[at++] = pixel & 0xff;
        bytes[at++] = 255;
      }
    }
    this.context.putImageData(image, x, y);
  },

  takeEvent(fields, key, code, textSize) {
    const event = this.events.shift();
    if (!event) return this.eventKinds.none;
    HEAP32[fields >> 2] = event.a;
    HEAP32[(fields >> 2) + 1] = event.b;
    stringToUTF8(event.key || '', key, textSize);
    stringToUTF8(event.code || '', code, textSize);
    return event.type;
  },

  frameShown() {
    this.eventsShown = this.eventsQueued - this.events.length;
  },

  // 1 with the file's name as the answer, 0 when cancelled, -1 with why as the answer.
  async pickFile(save, suggestedName) {
    this.modalOpen = true;
    try {
      const picked = save ? await this.pickFileToSave(suggestedName) : await this.pickFileToOpen();
      if (picked === null) return 0;
      this.answer = picked;
      return 1;
    } catch (error) {
      if (error.name === 'AbortError') return 0;
      this.answer = String(error.message || error);
      return -1;
    } finally {
      this.modalOpen = false;
      this.canvas.focus();
    }
  },

  async pickFileToOpen() {
    if (window.showOpenFilePicker) {
      const [handle] = await window.showOpenFilePicker();
      this.openedFile = await handle.getFile();
      return this.openedFile.name;
    }
    if (!this.fileInput) {
      this.fileInput = document.createElement('input');
      this.fileInput.type = 'file';
      this.fileInput.hidden = true;
      document.body.append(this.fileInput);
    }
    const input = this.fileInput;
    input.value = '';
    const file = await new Promise((done) => {
      input.addEventListener('change', () => done(input.files[0] || null), {once: true});
      input.addEventListener('cancel', () => done(null), {once: true});
      input.click();
    });
    if (file === null) return null;
    this.openedFile = file;
    return file.name;
  },

  async pickFileToSave(suggestedName) {
    if (!window.showSaveFilePicker) {
      this.saveHandle = null;  // the bytes are offered as a download under this name
      return suggestedName;
    }
    this.saveHandle = await window.showSaveFilePicker({suggestedName});
    return this.saveHandle.name;
  },

  // The first `size` bytes of the file picked to open: how many were read, or -1.
  async readPickedFile(buffer, size, fileSize) {
    const file = this.openedFile;
    if (!file) return -1;
    try {
      const bytes = new Uint8Array(await file.slice(0, size).arrayBuffer());
      HEAPU8.set(bytes, buffer);
      HEAPF64[fileSize >> 3] = file.size;
      return bytes.length;
    } catch (error) {
      return -1;
    }
  },

  // 1 once the file picked to save holds the bytes (or they were offered as a download named
  // `name`), else 0 with why as the answer. The browser moves a writable's bytes into place only
  // when it closes, so a failure leaves the old file whole.
  async writePickedFile(name, bytes, size) {
    const data = HEAPU8.slice(bytes, bytes + size);
    if (!this.saveHandle) {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([data], {type: 'application/octet-stream'}));
      link.download = name;
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
      return 1;
    }
    let writable = null;
    try {
      writable = await this.saveHandle.createWritable();
      await writable.write(data);
      await writable.close();
      return 1;
    } catch (error) {
      if (writable) await writable.abort().catch(() => {});
      this.answer = String(error.message || error);
      return 0;
    }
  },

  async showMessage(title, text) {
    const dialog = document.getElementById('message');
    dialog.querySelector('h1').textContent = title;
    dialog.querySelector('p').textContent = text;
    this.modalOpen = true;
    await new Promise((done) => {
      dialog.addEventListener('close', done, {once: true});
      dialog.showModal();
      dialog.querySelector('button').focus();
    });
    this.modalOpen = false;
    this.canvas.focus();
  },
};
