// SPDX-License-Identifier: GPL-3.0-or-later
// The program's window in the page. The model and every command run in the WebAssembly module;
// this script shows the window, its menus and dialogs, and gives the module the services of the
// outside world (see web_outside.cpp).
'use strict';

const Terravel = (() => {
  const $ = (id) => document.getElementById(id);
  const kDesignWidth = 639;
  const kDesignHeight = 479;
  const kDataFolder = '/terravel';
  const kOpenedFolder = '/fichiers';
  const kDownloadFolder = '/telechargements';

  let module = null;
  let running = false;  // a command or a modal box is under way: the window takes no input
  let endAsked = false;
  let ended = false;
  let scale = 1;
  let commands = [];  // the module's table: {id, name, caption, place, shortcut, ...}
  let comparisonAsked = false;  // the command asked for the comparison window
  let modelShown = -1;  // the model's change last drawn
  const pageTexts = new Map();  // the module's texts, by the key the page's elements name them by
  const sounds = [];  // the names of the sounds played, oldest first

  // --- The screen: the window's pixels scaled as a whole, by whole multiples when it grows. ---

  function layout() {
    const fit = Math.min(window.innerWidth / kDesignWidth, window.innerHeight / kDesignHeight);
    scale = fit >= 1 ? Math.floor(fit) : fit;
    const screen = $('screen');
    const width = window.innerWidth / scale;
    const height = window.innerHeight / scale;
    screen.style.width = width + 'px';
    screen.style.height = height + 'px';
    screen.style.transform = `scale(${scale})`;
    // The frame's 4 pixels lie outside the element, as the outer size counts them.
    place($('GEOLOGIE'), width, height, kDesignWidth, kDesignHeight);
    for (const box of document.querySelectorAll('.window.dialog:not([hidden])')) centre(box);
    if (module !== null) placeStepCaption();
  }

  function place(element, width, height, outerWidth, outerHeight) {
    element.style.left = Math.max(0, Math.trunc((width - outerWidth) / 2)) + 4 + 'px';
    element.style.top = Math.max(0, Math.trunc((height - outerHeight) / 2)) + 4 + 'px';
  }

  function centre(box) {
    const screen = $('screen');
    place(box, parseFloat(screen.style.width), parseFloat(screen.style.height),
          box.offsetWidth + 8, box.offsetHeight + 8);
  }

  // --- Modal boxes: one at a time; the window takes no input while one is open. ---

  // `keys` answers the box's own keys (Enter, Escape) and returns true when it did; Escape
  // closes the box otherwise. Tab and Shift+Tab go round the box's controls, never out of it;
  // a control's underlined letter, alone or with Alt, chooses it.
  function showModal(box, onClose, keys = null) {
    $('ModalLayer').hidden = false;
    box.hidden = false;
    // A click inside the box, off its controls, leaves the keyboard in the box; the keyboard
    // goes back where it was once the box closes.
    box.tabIndex = -1;
    focusBefore.set(box, document.activeElement);
    centre(box);
    const close = box.querySelector('.caption .close');
    close.onclick = onClose;
    box.onkeydown = (event) => {
      // By its code too: WebKitGTK names Shift+Tab's key "Unidentified" (the keyboard's
      // ISO_Left_Tab).
      if (event.key === 'Tab' || event.code === 'Tab') {
        event.preventDefault();
        cycleFocus(box, event.shiftKey ? -1 : 1);
        return;
      }
      // Enter on a button is that button's, in every engine.
      const active = document.activeElement;
      if (event.key === 'Enter' && active?.tagName === 'BUTTON' && box.contains(active)) {
        event.preventDefault();
        active.click();
        return;
      }
      if (keys?.(event)) {
        event.preventDefault();
        return;
      }
      if (event.key === 'Escape') {
        event.preventDefault();
        onClose();
        return;
      }
      const chosen = letterControl(box, event);
      if (chosen) {
        event.preventDefault();
        chosen.focus();
        chosen.click();
      }
    };
  }

  function focusable(box) {
    return [...box.querySelectorAll('button, input, select, [tabindex]')].filter((element) =>
      !element.disabled && element.tabIndex >= 0 && element.getClientRects().length > 0 &&
      !element.closest('[hidden]') && !element.classList.contains('close'));
  }

  function cycleFocus(box, step) {
    // A group of radio buttons is one stop, at its chosen button.
    const stops = focusable(box).filter((element) => element.type !== 'radio' || element.checked);
    if (stops.length === 0) return;
    const active = document.activeElement;
    const current = active?.type === 'radio' ? stops.find((e) => e.name === active.name) : active;
    const at = stops.indexOf(current);
    const next = at < 0 ? (step > 0 ? 0 : stops.length - 1) : (at + step + stops.length) % stops.length;
    stops[next].focus();
  }

  function letterControl(box, event) {
    if (event.ctrlKey || event.metaKey || event.key.length !== 1) return null;
    // Letters typed into a field are the field's; Alt with the letter still chooses.
    const active = document.activeElement;
    if (!event.altKey && (active?.type === 'text' || active?.tagName === 'SELECT')) return null;
    const key = event.key.toLowerCase();
    return [...box.querySelectorAll('[data-letter]')].find((element) =>
      element.dataset.letter === key && !element.disabled && !element.closest('[hidden]')) ?? null;
  }

  const focusBefore = new Map();  // window -> the element that had the keyboard before it opened

  // The keyboard back where it was before `panel` took it; WebKit leaves it on a hidden control.
  function giveFocusBack(panel) {
    const before = focusBefore.get(panel);
    focusBefore.delete(panel);
    if (!panel.contains(document.activeElement)) return;
    if (before && !panel.contains(before) && before.getClientRects().length > 0) before.focus();
    if (panel.contains(document.activeElement)) document.activeElement.blur();
  }

  function hideModal(box) {
    box.hidden = true;
    giveFocusBack(box);
    box.onkeydown = null;
    if (!document.querySelector('.window.dialog:not([hidden])')) $('ModalLayer').hidden = true;
  }

  // The options dialog: made once, so that both selections last for the run.
  // `group`: the id of the one group of choices shown.
  function askOptions(group) {
    const box = $('Geologie1');
    for (const each of box.querySelectorAll('fieldset.radiogroup')) each.hidden = each.id !== group;
    return new Promise((resolve) => {
      // However the dialog is closed, the selection counts.
      const done = () => {
        hideModal(box);
        const checked = box.querySelector(`input[name=${group}]:checked`);
        resolve(checked ? Number(checked.value) : -1);
      };
      $('OKBtn').onclick = done;
      showModal(box, done, (event) => {
        if (event.key !== 'Escape' && event.key !== 'Enter') return false;
        done();
        return true;
      });
      $('OKBtn').focus();
    });
  }

  function programFileName() {
    const name = decodeURIComponent(location.pathname.split('/').pop() || '');
    return name || 'terravel.html';
  }

  // A box that its OK button, its close button, Enter or Escape closes.
  function untilClosed(box, ok) {
    return new Promise((resolve) => {
      const done = () => {
        hideModal(box);
        resolve();
      };
      ok.onclick = done;
      showModal(box, done, (event) => {
        if (event.key !== 'Enter') return false;
        done();
        return true;
      });
      ok.focus();
    });
  }

  // kind: 0 error, 1 information, 2 plain. `fragment`: of the message of an exercise drawn, the
  // part after '#' of the address that opens the same exercise, shown as a link to copy.
  function messageBox(kind, text, fragment) {
    $('MessageCaption').textContent = [tr('Erreur'), tr('Information'), programFileName()][kind];
    $('MessageIcon').className = 'message-icon ' + ['error', 'information', 'none'][kind];
    $('MessageText').textContent = text;
    $('MessageLink').hidden = fragment === undefined;
    if (fragment !== undefined) {
      const address = $('MessageAddress');
      address.href = location.href.replace(/#.*$/, '') + '#' + fragment;
      address.textContent = address.href;
    }
    return untilClosed($('MessageBox'), $('MessageOK'));
  }

  function aboutBox() {
    return untilClosed($('AboutBox'), $('OKButton'));
  }

  // --- File dialogs: the browser's file picker to open; a download to save. ---

  const lastNames = new Map();  // dialog number -> the name last chosen in it

  function patterns(filter) {
    // "description|pattern" pairs.
    const parts = filter.split('|');
    const list = [];
    for (let i = 0; i + 1 < parts.length; i += 2) list.push([parts[i], parts[i + 1]]);
    return list;
  }

  function baseName(name) {
    return name.split(/[\\/]/).pop();
  }

  function fileDialog(id, save, title, filter, extension, initialName, anyName) {
    const box = $('FileDialog');
    $('FileTitle').textContent = title;
    $('FileOpenRow').hidden = save;
    $('FileNameRow').hidden = !save;
    const types = patterns(filter).map(([description, pattern]) => [description, pattern, extension]);
    // A picture is offered in PNG too, converted from the same picture.
    if (save && extension.toLowerCase() === 'bmp') types.push([tr('Image PNG'), '*.png', 'png']);
    const select = $('FileType');
    select.replaceChildren(...types.map(([description, pattern], i) =>
      new Option(`${description} (${pattern})`, String(i))));
    const input = $('FileInput');
    input.value = '';
    input.accept = anyName ? '' : types.map(([, pattern]) => pattern.replace(/^\*/, '')).join(',');
    const name = $('FileName');
    name.value = lastNames.get(id) ?? initialName;
    $('FileOK').textContent = save ? tr('Enregistrer') : tr('Ouvrir');
    $('FileNote').textContent = save
      ? tr('Le fichier est proposé en téléchargement\u00a0: le navigateur le range dans son dossier de téléchargements.')
      : tr('Le fichier reste sur cet ordinateur\u00a0: rien n\'est envoyé.');
    const chosenName = () => {
      let typed = baseName(name.value.trim());
      if (typed === '') return null;
      // The default extension of the chosen type, for a name typed without one.
      if (!/\.[^.]*$/.test(typed)) typed += '.' + types[Number(select.value)][2];
      return typed;
    };
    const ready = () => { $('FileOK').disabled = save ? chosenName() === null : input.files.length === 0; };
    name.oninput = ready;
    // The browser's own button speaks the browser's language; this one is the program's.
    $('FileChosen').textContent = tr('Aucun fichier choisi');
    $('FileChoose').onclick = () => input.click();
    input.onchange = () => {
      $('FileChosen').textContent = input.files.length > 0 ? input.files[0].name : tr('Aucun fichier choisi');
      ready();
    };
    ready();
    return new Promise((resolve) => {
      let finished = false;
      const finish = (result) => {
        if (finished) return;
        finished = true;
        hideModal(box);
        resolve(result);
      };
      let accepting = false;
      const accept = async () => {
        if (finished || accepting) return;
        accepting = true;
        if (save) {
          const typed = chosenName();
          if (typed === null) {
            accepting = false;
            return;
          }
          lastNames.set(id, typed);
          ensureFolder(kDownloadFolder);
          finish(kDownloadFolder + '/' + typed);
          return;
        }
        const file = input.files[0];
        if (!file) {
          accepting = false;
          return;
        }
        let bytes;
        try {
          bytes = new Uint8Array(await file.arrayBuffer());
        } catch (e) {
          // A file the browser cannot read is one the reader cannot open.
          bytes = null;
        }
        ensureFolder(kOpenedFolder);
        const path = kOpenedFolder + '/' + baseName(file.name);
        try { module.FS.unlink(path); } catch (e) { /* none there */ }
        if (bytes !== null) module.FS.writeFile(path, bytes);
        finish(path);
      };
      $('FileOK').onclick = accept;
      $('FileCancel').onclick = () => finish(null);
      showModal(box, () => finish(null), (event) => {
        if (event.key !== 'Enter') return false;
        if (!$('FileOK').disabled) accept();
        return true;
      });
      (save ? name : $('FileChoose')).focus();
    });
  }

  function ensureFolder(folder) {
    try { module.FS.mkdir(folder); } catch (e) { /* already there */ }
  }

  function download(path) {
    let bytes;
    try {
      bytes = module.FS.readFile(path);
      module.FS.unlink(path);
    } catch (e) {
      return;  // the command failed before writing it
    }
    const name = baseName(path);
    const offer = (blob) => offerDownload(name, blob);
    if (/\.png$/i.test(name)) {
      // The same picture as the BMP just written, which is the working picture.
      const canvas = document.createElement('canvas');
      drawPicture(canvas, 0, false);
      canvas.toBlob(offer, 'image/png');
    } else {
      offer(new Blob([bytes], { type: 'application/octet-stream' }));
    }
  }

  // The browser's download of `blob` under `name`, into its folder of downloads.
  function offerDownload(name, blob) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // --- Cursor, sound, help, end. ---

  function setBusy(busy) {
    document.documentElement.classList.toggle('busy', busy);
  }

  // One frame for the page to draw the hourglass; never longer than a tenth of a second.
  function showBusy() {
    return new Promise((resolve) => {
      requestAnimationFrame(() => setTimeout(resolve, 0));
      setTimeout(resolve, 100);
    });
  }

  // Data files are looked up by name without regard to letter case, as on the desktop.
  function dataFile(name) {
    const lower = name.toLowerCase();
    const found = module.FS.readdir(kDataFolder).find((entry) => entry.toLowerCase() === lower);
    return found === undefined ? null : module.FS.readFile(kDataFolder + '/' + found);
  }

  // Browsers let a page play sound only after a gesture of the user.
  let audio = null;
  let source = null;
  let soundGeneration = 0;
  function wakeAudio() {
    try {
      if (audio === null) audio = new AudioContext();
      if (audio.state === 'suspended') audio.resume();
    } catch (e) {
      audio = null;
    }
  }

  function stopSound() {
    ++soundGeneration;
    if (source !== null) {
      try { source.stop(); } catch (e) { /* already ended */ }
      source = null;
    }
  }

  // Never fails towards the command: a missing file or no sound device is silence.
  function playWave(name) {
    stopSound();
    const generation = soundGeneration;
    let bytes;
    try {
      bytes = dataFile(name);
    } catch (e) {
      bytes = null;
    }
    if (bytes === null) return;
    sounds.push(name);
    if (audio === null) return;
    audio.decodeAudioData(bytes.slice().buffer).then((buffer) => {
      if (generation !== soundGeneration) return;
      source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(audio.destination);
      source.start();
    }).catch(() => {});
  }

  function openHelp() {
    const helpFile = text('TerravelHelpFile');
    const panel = $('Aide');
    const body = $('AideText');
    const root = body.shadowRoot ?? body.attachShadow({ mode: 'open' });
    // Read again at every request, as the file may have changed.
    let bytes = null;
    try { bytes = dataFile(helpFile); } catch (e) { bytes = null; }
    if (bytes === null) {
      root.replaceChildren(Object.assign(document.createElement('p'), {
        textContent: tr('Le fichier d\'aide «\u00a0%1\u00a0» est introuvable.').replace('%1', helpFile),
      }));
    } else {
      const help = new DOMParser().parseFromString(new TextDecoder().decode(bytes), 'text/html');
      for (const script of help.querySelectorAll('script')) script.remove();
      root.replaceChildren(...help.head.querySelectorAll('style'), ...help.body.childNodes);
    }
    panel.hidden = false;
    const screen = $('screen');
    const main = $('GEOLOGIE');
    // Beside the window where the screen leaves room, over its right part otherwise.
    const room = parseFloat(screen.style.width) - (main.offsetLeft + main.offsetWidth + 12);
    panel.style.left = (room >= 560 ? main.offsetLeft + main.offsetWidth + 12
                                    : Math.max(4, parseFloat(screen.style.width) - 564)) + 'px';
    panel.style.top = main.style.top;
    body.scrollTop = 0;
    body.focus();
  }

  function helpLinks(event) {
    const link = event.composedPath().find((node) => node.tagName === 'A');
    if (!link) return;
    const href = link.getAttribute('href') ?? '';
    event.preventDefault();
    if (href.startsWith('#')) {
      const root = $('AideText').shadowRoot;
      const target = root.getElementById(href.slice(1)) ?? root.querySelector(`a[name="${CSS.escape(href.slice(1))}"]`);
      if (target) target.scrollIntoView();
    }
  }

  function terminate() {
    endAsked = true;
  }

  function end() {
    ended = true;
    platform?.finish();
    stopSound();
    closeMenus();
    $('Ended').hidden = false;
    $('Aide').hidden = true;
  }

  // --- The window: picture, history, undo button, from the model. ---

  function drawPicture(canvas, which, keepControlSize) {
    const width = module.ccall('TerravelPictureWidth', 'number', ['number'], [which]);
    const height = module.ccall('TerravelPictureHeight', 'number', ['number'], [which]);
    if (!keepControlSize) {
      canvas.width = width;
      canvas.height = height;
    }
    const context = canvas.getContext('2d');
    context.clearRect(0, 0, canvas.width, canvas.height);
    if (width === 0 || height === 0) return;
    const pointer = module.ccall('TerravelPictureRgba', 'number', ['number'], [which]);
    const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, pointer, width * height * 4).slice();
    context.putImageData(new ImageData(pixels, width, height), 0, 0);
  }

  const call = (name, ...numbers) =>
    module.ccall(name, 'number', numbers.map(() => 'number'), numbers);
  const text = (name, ...numbers) =>
    module.ccall(name, 'string', numbers.map(() => 'number'), numbers);
  // A French text of the page in the language of the run, from the module's catalogue.
  const tr = (french) => module.ccall('TerravelTranslate', 'string', ['string'], [french]);

  // The page's own markup in the language of the run: its texts, titles and names for screen
  // readers, which the catalogue holds in French; each keeps its French, for the next change.
  const frenchOf = new WeakMap();
  const frenchKept = (object, key, value) => {
    const french = frenchOf.get(object)?.[key] ?? value;
    frenchOf.set(object, { ...frenchOf.get(object), [key]: french });
    return french;
  };
  function translatePage() {
    document.documentElement.lang = text('TerravelLanguageCode');
    // A box's label with its underlined letter: one caption, "&" before the letter, as the
    // catalogue holds the window's.
    for (const label of document.querySelectorAll('label')) {
      if (label.querySelector(':scope > u') === null && !frenchOf.has(label)) continue;
      const input = label.querySelector('input');
      const french = frenchKept(label, 'caption', [...label.childNodes].map((node) =>
        node.nodeName === 'U' ? '&' + node.textContent : node.nodeName === '#text' ? node.nodeValue : '').join(''));
      const caption = tr(french);
      label.replaceChildren(...(input ? [input] : []), ...captionNodes(caption));
      if (input) input.dataset.letter = accelerator(caption);
    }
    // Not the scripts, the module's among them: their text is no one's to read, and far longer
    // than the stack that carries a call's arguments.
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, (node) =>
      ['SCRIPT', 'STYLE', 'NOSCRIPT'].includes(node.parentNode.nodeName)
        ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT);
    for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
      const french = frenchKept(node, 'text', node.nodeValue);
      if (french.trim() !== '') node.nodeValue = french.replace(french.trim(), tr(french.trim()));
    }
    for (const attribute of ['title', 'aria-label']) {
      for (const element of document.querySelectorAll(`[${attribute}]`)) {
        element.setAttribute(attribute, tr(frenchKept(element, attribute, element.getAttribute(attribute))));
      }
    }
  }

  // The language chosen in the page, kept in the browser beside the work; none: the browser's.
  const kLanguageKey = 'terravel-langue';
  function startLanguage() {
    let chosen = null;
    try { chosen = window.localStorage.getItem(kLanguageKey); } catch (e) { chosen = null; }
    const names = chosen ?? (navigator.languages ?? [navigator.language]).join(',');
    module.ccall('TerravelSetLanguage', null, ['string'], [names]);
  }

  // "Langue / Language": every text of the page again, in the language the module now speaks.
  function languageChanged() {
    translatePage();
    for (const command of commands) command.caption = text('TerravelCommandText', command.id, 1);
    fillTexts();
    // The module's menus by their place in its table, the page's own by the keys of its texts.
    for (const entry of menus) {
      const own = entry.index === undefined;
      entry.caption = own ? pageTexts.get(entry.key) : text('TerravelMenuText', entry.index, 1);
      // The title holds its list of items after its caption.
      entry.title.replaceChildren(...captionNodes(entry.caption), entry.list);
      if (entry.accessibleName) {
        entry.accessibleName = text('TerravelMenuText', entry.index, 2);
        entry.title.setAttribute('aria-label', entry.accessibleName);
      }
      entry.items.forEach((item, i) => {
        item.caption = own ? pageTexts.get(item.key) : text('TerravelMenuItemText', entry.index, i, 1);
        item.element.querySelector('.text').replaceChildren(...captionNodes(item.caption));
      });
    }
    try {
      window.localStorage.setItem(kLanguageKey, text('TerravelLanguageCode'));
    } catch (e) { /* refused: the next visit speaks the browser's language */ }
  }

  // The history, the undo button and the picture, as the command has left them so far.
  function showStateSoFar() {
    const history = [];
    const count = call('TerravelHistoryCount');
    for (let i = 0; i < count; ++i) history.push(text('TerravelHistoryEntry', i));
    // The entries that still match stay, so that a selection survives.
    const list = $('ListBox1');
    let same = 0;
    while (same < list.children.length && same < history.length &&
           list.children[same].textContent === history[same]) ++same;
    while (list.children.length > same) list.lastChild.remove();
    for (let i = same; i < history.length; ++i) {
      const item = document.createElement('div');
      item.textContent = history[i];
      item.setAttribute('role', 'option');
      list.append(item);
    }
    // The event just applied stays in sight however long the history grows.
    if (history.length > same) list.scrollTop = list.scrollHeight;

    $('Annuler').disabled = call('TerravelCommandEnabled', commandId('Annuler')) === 0;
    showStep();
  }

  // Everything the window shows of the session.
  function refresh() {
    showStateSoFar();
    // What a print of the page heads the section with: the exercise the pupil works on.
    $('TitreImprime').textContent = text('TerravelComparisonPart', 0);
    const observe = $('Observe');
    // The model's control keeps the picture's size, whatever the model's; only a new model is
    // drawn again.
    const model = $('Modele');
    const changes = call('TerravelModelChanges');
    if (model.width !== observe.width || model.height !== observe.height || changes !== modelShown) {
      model.width = observe.width;
      model.height = observe.height;
      modelShown = changes;
      drawPicture(model, 1, true);
    }
    if (comparisonAsked) platform?.score(text('TerravelScore'));
    const panel = $('Comparaison');
    if (call('TerravelComparisonOpen') !== 0 && (comparisonAsked || !panel.hidden)) {
      presentComparison();
      if (comparisonAsked) openComparison();
    }
    comparisonAsked = false;
  }

  async function run(step) {
    if (running || ended) return;
    running = true;
    closeMenus();
    try {
      await step();
    } finally {
      running = false;
      if (endAsked) end();
    }
  }

  // --- A step of the history shown in place of the section; nothing else changes. ---

  const stepShown = () => module !== null && call('TerravelStepShown') >= 0;

  function askStep(index) {
    return run(async () => {
      // Asynchronous: a failure of the replay is shown in the error box.
      await module.ccall('TerravelShowStep', null, ['number'], [index], { async: true });
      showStep();
    });
  }

  // The picture and the caption as the session has them: the caption under the window, so
  // that the whole picture stays in sight.
  function showStep() {
    const caption = $('EtapeLegende');
    const shown = stepShown();
    drawPicture($('Observe'), shown ? 3 : 0, false);
    caption.hidden = !shown;
    if (!shown) return;
    caption.innerHTML = text('TerravelStepCaption');
    placeStepCaption();
  }

  function placeStepCaption() {
    const caption = $('EtapeLegende');
    if (caption.hidden) return;
    const main = $('GEOLOGIE');
    const observe = $('Observe');
    const screenHeight = parseFloat($('screen').style.height);
    caption.style.width = observe.width + 'px';
    caption.style.left = main.offsetLeft + observe.getBoundingClientRect().left / scale -
      main.getBoundingClientRect().left / scale + 'px';
    const below = main.offsetTop + main.offsetHeight + 4;
    caption.style.top = (below + caption.offsetHeight <= screenHeight ? below
      : Math.max(0, main.offsetTop - caption.offsetHeight - 8)) + 'px';
  }

  function leaveStep() {
    if (!stepShown()) return;
    call('TerravelLeaveStep');
    showStep();
  }

  // --- Commands: the module's table, by name. ---

  function commandId(name) {
    const command = commands.find((candidate) => candidate.name === name);
    if (command === undefined) throw new Error(`no command ${name}`);
    return command.id;
  }

  function runCommand(id) {
    return run(async () => {
      await module.ccall('TerravelRun', null, ['number'], [id], { async: true });
      refresh();
      await keep();
    });
  }

  // --- The model view while the left button, or a finger, is held on the picture. ---

  function wireModelView() {
    const picture = $('Picture');
    const observe = $('Observe');
    const model = $('Modele');
    let held = null;  // the pointer that began showing the model
    const fingers = new Set();  // every finger down on the picture while the model shows
    const show = (modelShown) => {
      observe.hidden = modelShown;
      model.hidden = !modelShown;
    };
    const end = () => {
      try { picture.releasePointerCapture(held); } catch (e) { /* already released */ }
      held = null;
      fingers.clear();
      show(false);
    };
    // The model stays until the button is released, or until the last finger lifts.
    const release = (event) => {
      if (held === null) return;
      if (event?.pointerType === 'touch') {
        fingers.delete(event.pointerId);
        if (fingers.size > 0) return;
      }
      end();
    };
    picture.addEventListener('pointerdown', (event) => {
      // A click on a step of the history brings the current section back, and only that.
      if (stepShown()) {
        event.preventDefault();
        leaveStep();
        return;
      }
      if (held !== null && event.pointerType === 'touch') fingers.add(event.pointerId);
      if (running || ended || event.button !== 0 || held !== null) return;
      event.preventDefault();
      held = event.pointerId;
      if (event.pointerType === 'touch') fingers.add(event.pointerId);
      show(true);
      // Every later event of this pointer comes here, also outside the window.
      try { picture.setPointerCapture(event.pointerId); } catch (e) { /* a pointer already gone */ }
    });
    picture.addEventListener('pointerup', release);
    picture.addEventListener('pointercancel', release);
    picture.addEventListener('lostpointercapture', release);
    // Another button released while the left one is still held: a move event tells it.
    picture.addEventListener('pointermove', (event) => {
      if (held === null || event.button <= 0) return;
      const bit = { 1: 4, 2: 2, 3: 8, 4: 16 }[event.button] ?? 0;
      if ((event.buttons & bit) === 0) end();
    });
    picture.addEventListener('contextmenu', (event) => event.preventDefault());
    // The space bar held on the picture, when it has the keyboard focus, does as the left button.
    let spaceHeld = false;
    picture.addEventListener('keydown', (event) => {
      if (event.key !== ' ' || event.ctrlKey || event.altKey || event.metaKey || event.shiftKey) return;
      event.preventDefault();
      if (running || ended || held !== null || spaceHeld) return;
      spaceHeld = true;
      show(true);
    });
    const spaceUp = () => {
      if (!spaceHeld) return;
      spaceHeld = false;
      show(false);
    };
    picture.addEventListener('keyup', (event) => { if (event.key === ' ') spaceUp(); });
    picture.addEventListener('blur', spaceUp);
  }

  // --- Practice: the level of an exercise, the comparison with the model, the solution. ---

  // The level's index in the module's list (0 facile ... 3 expert); -1 when cancelled.
  function askLevel() {
    const box = $('NouvelExercice');
    return new Promise((resolve) => {
      const finish = (level) => {
        hideModal(box);
        resolve(level);
      };
      const accept = () => finish(Number(box.querySelector('input[name=NiveauGroup]:checked').value));
      $('NiveauOK').onclick = accept;
      $('NiveauAnnuler').onclick = () => finish(-1);
      showModal(box, () => finish(-1), (event) => {
        if (event.key !== 'Enter') return false;
        if (document.activeElement === $('NiveauAnnuler')) finish(-1); else accept();
        return true;
      });
      box.querySelector('input[name=NiveauGroup]:checked').focus();
    });
  }

  function showComparison() {
    comparisonAsked = true;
  }

  function openComparison() {
    const panel = $('Comparaison');
    if (panel.hidden) focusBefore.set(panel, document.activeElement);
    const first = panel.hidden && panel.dataset.placed !== 'true';
    panel.hidden = false;
    if (first) placeComparison();
    $('ComparaisonFermer').focus();
  }

  // Beside the main window where the screen leaves room, else below it, else over it; later
  // where the pupil left it.
  function placeComparison() {
    const panel = $('Comparaison');
    const main = $('GEOLOGIE');
    const width = parseFloat($('screen').style.width);
    const height = parseFloat($('screen').style.height);
    panel.dataset.placed = 'true';
    const right = main.offsetLeft + main.offsetWidth + 8;
    const below = main.offsetTop + main.offsetHeight + 8;
    let left = right, top = main.offsetTop;
    if (right + panel.offsetWidth > width) {
      if (main.offsetLeft - 8 - panel.offsetWidth >= 0) {
        left = main.offsetLeft - 8 - panel.offsetWidth;
      } else if (below + panel.offsetHeight <= height) {
        left = main.offsetLeft;
        top = below;
      } else {
        left = Math.max(0, width - panel.offsetWidth);
        top = 0;
      }
    }
    panel.style.left = left + 'px';
    panel.style.top = Math.max(0, Math.min(top, height - panel.offsetHeight)) + 'px';
  }

  function closeComparison() {
    $('Comparaison').hidden = true;
    giveFocusBack($('Comparaison'));
    call('TerravelCloseComparison');
  }

  function presentComparison() {
    const part = (i) => text('TerravelComparisonPart', i);
    const compared = part(1) !== '';
    const exercise = part(0);
    $('ComparaisonExercice').hidden = exercise === '';
    $('ComparaisonExercice').textContent = exercise;
    for (const id of ['Ressemblance', 'Zone', 'Legende']) $(id).hidden = !compared;
    $('SansModele').hidden = compared;
    $('Identique').hidden = part(2) === '';
    $('Ressemblance').textContent = part(1);
    const note = part(3);
    $('Note').hidden = note === '';
    $('Note').textContent = note;
    // One line a sentence; one that names a step is a link to it (see wireWindow).
    const steps = $('ComparaisonEtapes');
    steps.innerHTML = part(4);
    steps.hidden = steps.childNodes.length === 0;
    if (compared) drawPicture($('Ecarts'), 2, false);
  }

  // A box of two answers, true for `yes`, false for `no`; Escape, the close button and Enter
  // off the buttons give `standing`, the answer whose button has the keyboard first.
  function twoAnswers(box, yes, no, standing) {
    return new Promise((resolve) => {
      const finish = (answer) => {
        hideModal(box);
        resolve(answer);
      };
      yes.onclick = () => finish(true);
      no.onclick = () => finish(false);
      showModal(box, () => finish(standing), (event) => {
        if (event.key !== 'Enter') return false;
        finish(standing);
        return true;
      });
      (standing ? yes : no).focus();
    });
  }

  function question(caption, message) {
    $('QuestionCaption').textContent = caption;
    $('QuestionText').textContent = message;
    return twoAnswers($('Question'), $('QuestionOui'), $('QuestionNon'), false);
  }

  // « Reprendre », which loses nothing, stands; « Recommencer » wipes the work kept.
  function resumeQuestion() {
    return twoAnswers($('Reprise'), $('RepriseOui'), $('RepriseNon'), true);
  }

  // --- The work kept in the browser's storage for the next visit: the history and the
  // exercise, after every event, and nothing else. ---

  const kKeptKey = 'terravel-travail';
  let keepRefused = false;

  const keptWork = () => ({ liste: text('TerravelKeptWork', 0), exercice: text('TerravelKeptWork', 1) });

  // A storage that is full or refused never stops the work: the page says so once. In a learning
  // platform, the platform keeps it for the pupil, and the browser nothing.
  async function keep() {
    if (keepRefused || ended) return;
    if (platform !== null) {
      if (!platform.keep(JSON.stringify(keptWork()))) {
        keepRefused = true;
        await messageBox(1, pageTexts.get('PlatformFull'));
      }
      return;
    }
    try {
      window.localStorage.setItem(kKeptKey, JSON.stringify(keptWork()));
    } catch (e) {
      keepRefused = true;
      await messageBox(1, pageTexts.get('StorageRefused'));
    }
  }

  // The work kept as `keep` wrote it, when it differs from what a new page holds; else null.
  function readKept(text) {
    let kept = null;
    try {
      kept = JSON.parse(text);
    } catch (e) {
      return null;
    }
    if (typeof kept?.liste !== 'string' || typeof kept?.exercice !== 'string') return null;
    const fresh = keptWork();
    return kept.liste === fresh.liste && kept.exercice === fresh.exercice ? null : kept;
  }

  // At the opening: the work of the last visit taken up again or wiped, as the pupil chooses.
  // True once taken up.
  async function resumeKeptWork() {
    let kept = null;
    try {
      kept = readKept(window.localStorage.getItem(kKeptKey));
    } catch (e) {
      return false;  // no storage
    }
    if (kept === null) return false;
    if (!(await resumeQuestion())) {
      try { window.localStorage.removeItem(kKeptKey); } catch (e) { /* refused: nothing kept */ }
      return false;
    }
    await resume(kept);
    return true;
  }

  async function resume(kept) {
    ensureFolder(kOpenedFolder);
    const list = kOpenedFolder + '/reprise.lst';
    module.FS.writeFile(list, kept.liste);
    await module.ccall('TerravelResume', null, ['string', 'string'], [list, kept.exercice.slice(0, 1000)],
                       { async: true });
    module.FS.unlink(list);
    refresh();
  }

  // --- In a school's learning platform (SCORM 1.2): the platform gives the exercise and keeps
  // the work and the mark. Outside one, none of this runs. ---

  // The platform's API, as the standard search finds it: in this window or one that holds it,
  // then in the window that opened it; null outside a platform.
  function findPlatformApi() {
    const search = (start) => {
      let win = start;
      for (let depth = 0; win && depth < 8; ++depth) {
        try {
          if (typeof win.API?.LMSInitialize === 'function') return win.API;
          if (win.parent === win) return null;
          win = win.parent;
        } catch (e) {
          return null;  // a frame of another site
        }
      }
      return null;
    };
    let opener = null;
    try { opener = window.opener; } catch (e) { /* another site's */ }
    return search(window) ?? (opener ? search(opener) : null);
  }

  function learningPlatform(api) {
    const started = Date.now();
    let finished = false;
    const get = (name) => String(api.LMSGetValue(name) ?? '');
    const set = (name, value) => String(api.LMSSetValue(name, value)) === 'true';
    return {
      open: () => {
        if (String(api.LMSInitialize('')) !== 'true') return false;
        if (get('cmi.core.lesson_status') === 'not attempted') set('cmi.core.lesson_status', 'incomplete');
        return true;
      },
      kept: () => get('cmi.suspend_data'),
      // "moyen-42", as a link ends: the exercise the teacher chose for this activity.
      exercise: () => get('cmi.launch_data').trim(),
      keep: (work) => {
        const kept = set('cmi.suspend_data', work);
        api.LMSCommit('');
        return kept;
      },
      // The mark, when the pupil compares a section with an exercise's model; passed or failed
      // by the platform's pass mark when it has one.
      score: (score) => {
        if (score === '') return;
        set('cmi.core.score.min', '0');
        set('cmi.core.score.max', '100');
        set('cmi.core.score.raw', score);
        const mastery = parseFloat(get('cmi.student_data.mastery_score'));
        set('cmi.core.lesson_status',
            Number.isNaN(mastery) ? 'completed' : Number(score) >= mastery ? 'passed' : 'failed');
        api.LMSCommit('');
      },
      // The session ends; the next one takes the work up where it was left.
      finish: () => {
        if (finished) return;
        finished = true;
        const seconds = Math.floor((Date.now() - started) / 1000);
        const two = (n) => String(n).padStart(2, '0');
        set('cmi.core.session_time',
            `${String(Math.floor(seconds / 3600)).padStart(4, '0')}:${two(Math.floor(seconds / 60) % 60)}:${two(seconds % 60)}`);
        set('cmi.core.exit', 'suspend');
        api.LMSCommit('');
        api.LMSFinish('');
      },
    };
  }

  let platform = null;

  // In a platform: the work it kept, taken up again at once (the platform asked already), or the
  // exercise it gives, or the exercise of the address.
  async function startInPlatform() {
    const kept = readKept(platform.kept());
    if (kept !== null) {
      await resume(kept);
      return;
    }
    const exercise = platform.exercise();
    if (exercise === '') {
      await openLink();
      return;
    }
    const fragment = (exercise.startsWith('exercice=') ? '' : 'exercice=') + exercise.slice(0, 1000);
    await module.ccall('TerravelOpenLink', null, ['string'], [fragment], { async: true });
    refresh();
  }

  function showSolution(html) {
    $('SolutionTexte').innerHTML = html;
    return untilClosed($('Solution'), $('SolutionOK'));
  }

  // --- The teacher's tools: the worksheet of an exercise and the report of a class, made in the
  // module from the textures in memory; the files chosen stay in the page. ---

  const kTeacherFolder = '/professeur';

  // The page's menu Professeur, before the help's.
  function addTeacherMenu() {
    const item = (name, key, tool) => ({
      name, key, caption: pageTexts.get(key), shortcut: '', action: () => run(tool), enabled: null,
      checked: null,
    });
    menus.splice(menus.length - 1, 0, {
      name: 'Professeur1', key: 'TeacherMenu', caption: pageTexts.get('TeacherMenu'),
      accessibleName: '',
      items: [item('FicheExercice1', 'WorksheetItem', worksheetTool),
              item('CorrigerClasse1', 'CorrectionItem', correctionTool)],
    });
  }

  function showTeacherMessage(element, message) {
    element.textContent = message;
    element.hidden = message === '';
    if (message !== '') centre(element.closest('.window'));
  }

  // What the module's tool made: the HTML file, then the table of a class.
  function teacherFiles() {
    const files = [];
    for (const part of [0, 1]) {
      const name = text('TerravelTeacherFile', part + 2);
      if (name === '') continue;
      const pointer = call('TerravelTeacherFile', part);
      files.push({ name, bytes: module.HEAPU8.slice(pointer, pointer + call('TerravelTeacherFileSize', part)) });
    }
    // A class's report may take megabytes: the module's copy goes at once.
    call('TerravelTeacherRelease');
    return files;
  }

  function removeTree(path) {
    let stat;
    try { stat = module.FS.lstat(path); } catch (e) { return; }
    if (module.FS.isDir(stat.mode)) {
      for (const entry of module.FS.readdir(path)) {
        if (entry !== '.' && entry !== '..') removeTree(path + '/' + entry);
      }
      module.FS.rmdir(path);
    } else {
      module.FS.unlink(path);
    }
  }

  // A file the teacher chose, alone in the folder `folder` of the page's file system; a file the
  // browser cannot read is a link to nothing there, which the module says it cannot open.
  async function placeChosen(folder, file) {
    ensureFolder(folder);
    const path = folder + '/' + baseName(file.name);
    try {
      module.FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
    } catch (e) {
      module.FS.symlink(folder + '/illisible', path);
    }
    return path;
  }

  // A worksheet or a class report in a window of its own, to print or to download as it is.
  async function showDocument(title, files) {
    $('DocumentTitre').textContent = title;
    const view = $('DocumentVue');
    view.srcdoc = new TextDecoder().decode(files[0].bytes);
    $('DocumentNotes').hidden = files.length < 2;
    const print = () => view.contentWindow.print();
    $('DocumentImprimer').onclick = print;
    const offer = (file) => offerDownload(file.name, new Blob([file.bytes], { type: 'application/octet-stream' }));
    $('DocumentTelecharger').onclick = () => offer(files[0]);
    $('DocumentNotes').onclick = () => offer(files[1]);
    const box = $('Document');
    await new Promise((resolve) => {
      const done = () => {
        hideModal(box);
        resolve();
      };
      $('DocumentFermer').onclick = done;
      showModal(box, done, (event) => {
        // Ctrl+P prints the document shown, not the page behind it.
        if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'p') {
          print();
          return true;
        }
        if (event.key !== 'Enter') return false;
        done();
        return true;
      });
      $('DocumentFermer').focus();
    });
    view.removeAttribute('srcdoc');
  }

  // A box of the tools whose OK button runs `make`, which gives the files made, or null once it
  // has said what is wrong; the files, or null when the box is closed.
  function toolBox(box, ok, cancel, first, make) {
    return new Promise((resolve) => {
      let working = false;
      const finish = (files) => {
        hideModal(box);
        resolve(files);
      };
      const accept = async () => {
        if (working) return;
        working = true;
        setBusy(true);
        try {
          await showBusy();
          const files = await make();
          if (files !== null) finish(files);
        } finally {
          setBusy(false);
          working = false;
        }
      };
      ok.onclick = accept;
      cancel.onclick = () => finish(null);
      showModal(box, () => finish(null), (event) => {
        if (event.key !== 'Enter') return false;
        if (document.activeElement === cancel) finish(null); else accept();
        return true;
      });
      first.focus();
    });
  }

  async function worksheetTool() {
    const box = $('Fiche');
    const message = $('FicheMessage');
    showTeacherMessage(message, '');
    const files = await toolBox(box, $('FicheOK'), $('FicheAnnuler'), $('FicheNumero'), async () => {
      const level = Number(box.querySelector('input[name=FicheNiveau]:checked').value);
      const error = module.ccall('TerravelWorksheet', 'string', ['number', 'string'],
                                 [level, $('FicheNumero').value.slice(0, 100)]);
      showTeacherMessage(message, error);
      return error === '' ? teacherFiles() : null;
    });
    if (files !== null) await showDocument(pageTexts.get('WorksheetTitle'), files);
  }

  async function correctionTool() {
    const box = $('Correction');
    const message = $('CorrectionMessage');
    showTeacherMessage(message, '');
    const levels = $('CorrigeNiveau');
    if (levels.options.length === 0) {
      for (const [i, key] of ['LevelEasy', 'LevelMedium', 'LevelHard'].entries()) {
        levels.append(new Option(pageTexts.get(key).replace('&', ''), String(i), i === 1, i === 1));
      }
    }
    let key = null;
    let copies = [];
    const keyInput = $('CorrigeFichier');
    const copiesInput = $('CopiesFichiers');
    keyInput.value = '';
    copiesInput.value = '';
    $('CorrigeNom').textContent = pageTexts.get('NoFileChosen');
    $('CopiesNoms').textContent = '';
    $('CorrigeChoisir').onclick = () => keyInput.click();
    keyInput.onchange = () => {
      key = keyInput.files[0] ?? null;
      $('CorrigeNom').textContent = key?.name ?? pageTexts.get('NoFileChosen');
      $('CorrigeListe').checked = true;
    };
    // A level or a number given names the exercise as the key.
    $('CorrigeNumero').oninput = levels.onchange = () => { $('CorrigeExercice').checked = true; };
    // The copies in the order of their names, as a folder lists them: copie2 before copie10.
    const order = new Intl.Collator('fr', { numeric: true });
    const setCopies = (files) => {
      copies = [...files].sort((a, b) => order.compare(a.name, b.name));
      $('CopiesNoms').textContent = copies.length === 0 ? ''
        : pageTexts.get('CopiesChosen').replace('%n', String(copies.length)) +
          copies.map((file) => file.name).join(', ');
      showTeacherMessage(message, '');
    };
    $('CopiesChoisir').onclick = () => copiesInput.click();
    copiesInput.onchange = () => setCopies(copiesInput.files);
    // Files dropped anywhere on the page while the box is open are the copies.
    const zone = $('CopiesZone');
    const dragged = (event) => [...(event.dataTransfer?.types ?? [])].includes('Files');
    const over = (event) => {
      if (!dragged(event)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'copy';
      zone.classList.add('drop');
    };
    const leave = () => zone.classList.remove('drop');
    const drop = (event) => {
      if (!dragged(event)) return;
      event.preventDefault();
      leave();
      setCopies(event.dataTransfer.files);
    };
    document.addEventListener('dragover', over);
    document.addEventListener('dragleave', leave);
    document.addEventListener('drop', drop);
    let files;
    try {
      files = await toolBox(box, $('CorrectionOK'), $('CorrectionAnnuler'), $('CorrigeChoisir'), async () => {
        const byList = $('CorrigeListe').checked;
        if (byList && key === null) {
          showTeacherMessage(message, pageTexts.get('KeyMissing'));
          return null;
        }
        removeTree(kTeacherFolder);
        ensureFolder(kTeacherFolder);
        const keyPath = byList ? await placeChosen(kTeacherFolder + '/corrige', key) : '';
        const folder = kTeacherFolder + '/copies';
        ensureFolder(folder);
        for (const [i, copy] of copies.entries()) {
          await placeChosen(folder + '/' + String(i + 1).padStart(5, '0'), copy);
        }
        const error = module.ccall('TerravelCorrectClass', 'string',
                                   ['string', 'number', 'string', 'string'],
                                   [keyPath, Number(levels.value), $('CorrigeNumero').value.slice(0, 100), folder]);
        removeTree(kTeacherFolder);
        showTeacherMessage(message, error);
        return error === '' ? teacherFiles() : null;
      });
    } finally {
      document.removeEventListener('dragover', over);
      document.removeEventListener('dragleave', leave);
      document.removeEventListener('drop', drop);
      leave();
    }
    if (files !== null) await showDocument(pageTexts.get('ReportTitle'), files);
  }

  // --- Menus: a table, so that a menu is one more entry. ---

  let menus = [];

  // The menus and the buttons, from the module's table; each command runs in the module.
  function readTable() {
    commands = [];
    for (let id = 0; id < call('TerravelCommandCount'); ++id) {
      commands.push({
        id, name: text('TerravelCommandText', id, 0), caption: text('TerravelCommandText', id, 1),
        shortcut: text('TerravelCommandText', id, 2),
        shortcutShown: text('TerravelCommandText', id, 3) !== '',
        checkable: text('TerravelCommandText', id, 4) !== '', place: call('TerravelCommandPlace', id),
      });
    }
    menus = [];
    for (let i = 0; i < call('TerravelMenuCount'); ++i) {
      // A button may also be an item of a menu, under a name and a caption of its own.
      const items = [];
      for (let item = 0; item < call('TerravelMenuItemCount', i); ++item) {
        items.push({
          command: commands[call('TerravelMenuItemCommand', i, item)],
          name: text('TerravelMenuItemText', i, item, 0),
          caption: text('TerravelMenuItemText', i, item, 1),
        });
      }
      menus.push({
        name: text('TerravelMenuText', i, 0), caption: text('TerravelMenuText', i, 1),
        accessibleName: text('TerravelMenuText', i, 2),
        index: i,
        items: items.map(({ command, name, caption }) => ({
          name, caption,
          shortcut: command.shortcutShown ? command.shortcut : '',
          action: () => runCommand(command.id),
          enabled: () => call('TerravelCommandEnabled', command.id) !== 0,
          checked: command.checkable ? () => call('TerravelCommandChecked', command.id) !== 0 : null,
        })),
      });
    }
  }

  // The texts of the page's elements, from the module: data-text names one.
  function fillTexts() {
    const texts = pageTexts;
    for (let i = 0; i < call('TerravelTextCount'); ++i) {
      texts.set(text('TerravelText', i, 0), text('TerravelText', i, 1));
    }
    for (const element of document.querySelectorAll('[data-text]')) {
      setCaption(element, texts.get(element.dataset.text) ?? '');
    }
    for (const element of document.querySelectorAll('[data-title-text]')) {
      element.title = texts.get(element.dataset.titleText) ?? '';
    }
    for (const command of commands.filter((c) => c.place === 0)) setCaption($(command.name), command.caption);
  }

  // A caption whose "&" underlines the letter that chooses the control in its box.
  function setCaption(element, caption) {
    const glyph = element.querySelector('.glyph');
    element.replaceChildren(...(glyph ? [glyph] : []), ...captionNodes(caption));
    // The letter of a radio button's label chooses the button.
    const control = element.closest('label')?.querySelector('input') ?? element;
    const letter = accelerator(caption);
    if (letter !== '') control.dataset.letter = letter; else delete control.dataset.letter;
  }

  // "&" marks the underlined letter, the one that chooses the entry from the keyboard.
  function accelerator(caption) {
    const at = caption.indexOf('&');
    return at < 0 ? '' : caption[at + 1].toLowerCase();
  }

  function captionNodes(caption) {
    const at = caption.indexOf('&');
    if (at < 0) return [document.createTextNode(caption)];
    const letter = document.createElement('u');
    letter.textContent = caption[at + 1];
    return [document.createTextNode(caption.slice(0, at)), letter,
            document.createTextNode(caption.slice(at + 2))];
  }

  let openMenu = null;
  let focusBeforeMenu = null;  // where the keyboard was when a menu took it
  function closeMenus() {
    if (openMenu === null) return;
    if (openMenu.list.contains(document.activeElement)) focusBeforeMenu?.focus();
    focusBeforeMenu = null;
    openMenu.title.classList.remove('open');
    openMenu.list.hidden = true;
    openMenu = null;
  }

  function openMenuOf(entry) {
    closeMenus();
    for (const item of entry.items) {
      item.element.querySelector('.check').textContent = item.checked?.() ? '✓' : '';
      item.element.classList.toggle('disabled', item.enabled ? !item.enabled() : false);
    }
    entry.title.classList.add('open');
    entry.list.hidden = false;
    openMenu = entry;
  }

  const usable = (item) => !item.element.classList.contains('disabled');

  function choose(item) {
    closeMenus();
    item.action();
  }

  // The keyboard as in a desktop menu bar: Alt and a title's letter opens that menu with its
  // first item under the cursor; then an item's letter chooses it, the arrows move, Enter
  // chooses the item under the cursor, Escape closes.
  function menuKeys(event) {
    if (running || ended || event.ctrlKey || event.metaKey) return;
    const key = event.key.toLowerCase();
    if (openMenu === null) {
      if (!event.altKey) return;
      const entry = menus.find((candidate) => accelerator(candidate.caption) === key);
      if (entry === undefined) return;
      event.preventDefault();
      const before = document.activeElement;
      openMenuOf(entry);
      focusBeforeMenu = before;
      entry.items.find(usable)?.element.focus();
      return;
    }
    const entry = openMenu;
    const items = entry.items.filter(usable);
    const at = items.findIndex((item) => item.element === document.activeElement);
    const handled = () => { event.preventDefault(); event.stopPropagation(); };
    if (event.key === 'Escape') {
      handled();
      closeMenus();
    } else if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      handled();
      const step = event.key === 'ArrowDown' ? 1 : items.length - 1;
      items[at < 0 ? 0 : (at + step) % items.length]?.element.focus();
    } else if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') {
      handled();
      const step = event.key === 'ArrowRight' ? 1 : menus.length - 1;
      const next = menus[(menus.indexOf(entry) + step) % menus.length];
      const before = focusBeforeMenu;
      openMenuOf(next);
      focusBeforeMenu = before;
      next.items.find(usable)?.element.focus();
    } else if (event.key === 'Enter' && at >= 0) {
      handled();
      choose(items[at]);
    } else if (key.length === 1) {
      const item = items.find((candidate) => accelerator(candidate.caption) === key);
      handled();
      if (item !== undefined) choose(item);
    }
  }

  function buildMenus() {
    const bar = $('MainMenu1');
    for (const entry of menus) {
      const title = document.createElement('div');
      title.className = 'menu-title';
      title.id = entry.name;
      title.setAttribute('role', 'menuitem');
      title.append(...captionNodes(entry.caption));
      if (entry.accessibleName) title.setAttribute('aria-label', entry.accessibleName);
      const list = document.createElement('div');
      list.className = 'menu-items';
      list.setAttribute('role', 'menu');
      list.hidden = true;
      for (const item of entry.items) {
        const element = document.createElement('div');
        element.className = 'menu-item';
        element.id = item.name;
        element.tabIndex = -1;
        element.setAttribute('role', 'menuitem');
        const check = Object.assign(document.createElement('span'), { className: 'check' });
        const label = Object.assign(document.createElement('span'), { className: 'text' });
        label.append(...captionNodes(item.caption));
        element.append(check, label);
        if (item.shortcut) {
          element.append(Object.assign(document.createElement('span'),
                                       { className: 'shortcut', textContent: item.shortcut }));
        }
        element.addEventListener('click', (event) => {
          event.stopPropagation();
          if (running || ended || !usable(item)) return;
          choose(item);
        });
        item.element = element;
        list.append(element);
      }
      Object.assign(entry, { title, list });
      title.append(list);
      title.addEventListener('click', (event) => {
        if (event.target !== title && !title.contains(event.target)) return;
        if (list.contains(event.target)) return;
        if (running || ended) return;
        if (openMenu === entry) closeMenus(); else openMenuOf(entry);
      });
      title.addEventListener('mouseenter', () => {
        if (openMenu !== null && openMenu !== entry) openMenuOf(entry);
      });
      bar.append(title);
    }
    document.addEventListener('click', (event) => {
      if (!$('MainMenu1').contains(event.target)) closeMenus();
    });
    // Before the window's own keys, so that Escape in an open menu closes only the menu.
    window.addEventListener('keydown', menuKeys, true);
  }

  function wireWindow() {
    for (const command of commands.filter((c) => c.place === 0)) {
      $(command.name).addEventListener('click', () => runCommand(command.id));
    }
    const list = $('ListBox1');
    const select = (item) => {
      for (const other of list.children) other.classList.toggle('selected', other === item);
      item?.scrollIntoView({ block: 'nearest' });
    };
    const selected = () => [...list.children].findIndex((item) => item.classList.contains('selected'));
    list.addEventListener('click', (event) => {
      if (event.target.parentElement === list) select(event.target);
    });
    // A double-click or Enter on an entry shows the section right after it.
    list.addEventListener('dblclick', (event) => {
      if (event.target.parentElement === list) askStep([...list.children].indexOf(event.target));
    });
    list.addEventListener('keydown', (event) => {
      const at = selected();
      if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        event.preventDefault();
        const next = Math.max(0, Math.min(list.children.length - 1,
                                          at + (event.key === 'ArrowDown' ? 1 : at < 0 ? 0 : -1)));
        select(list.children[next]);
      } else if (event.key === 'Enter' && at >= 0) {
        event.preventDefault();
        askStep(at);
      }
    });
    document.addEventListener('keydown', (event) => {
      // Not an Escape that a box, a menu, the help or the comparison has answered.
      if (event.key === 'Escape' && !event.defaultPrevented && !running && stepShown()) leaveStep();
    });
    $('CloseBox').addEventListener('click', () => run(async () => end()));
    // A click beside an open box leaves the keyboard where it was, in the box.
    $('ModalLayer').addEventListener('mousedown', (event) => event.preventDefault());
    $('AideClose').addEventListener('click', () => { $('Aide').hidden = true; });
    for (const id of ['ComparaisonClose', 'ComparaisonFermer']) {
      $(id).addEventListener('click', closeComparison);
    }
    $('Comparaison').addEventListener('keydown', (event) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      closeComparison();
    });
    // A sentence that names a step opens it; its address is the step's number.
    $('ComparaisonEtapes').addEventListener('click', (event) => {
      const link = event.target.closest('a');
      if (!link) return;
      event.preventDefault();
      askStep(Number(link.getAttribute('href')) - 1);
    });
    wireMoving($('Comparaison'));
    $('AideText').addEventListener('click', helpLinks);
    // The icon's hint, once asked for, stays for the run.
    $('ProgramIcon').addEventListener('click', () => { $('ProgramIcon').title = 'Hello !'; });
    document.addEventListener('pointerdown', wakeAudio, true);
    document.addEventListener('keydown', wakeAudio, true);
    // A tablet or a phone that turns gives the page its new size late: laid out again then.
    window.addEventListener('resize', layout);
    window.visualViewport?.addEventListener('resize', layout);
    screen.orientation?.addEventListener('change', () => requestAnimationFrame(layout));
    window.addEventListener('orientationchange', () => setTimeout(layout, 100));
    // The short-cuts of the table (F1 as in every desktop program); Escape or Ctrl+W closes
    // the help.
    document.addEventListener('keydown', (event) => {
      const command = commands.find((c) => c.shortcut !== '' && matchesShortcut(event, c.shortcut));
      if (command === undefined || running || ended) return;
      event.preventDefault();
      runCommand(command.id);
    });
    // Closing the tab loses the events that no file has: the browser asks first.
    window.addEventListener('beforeunload', (event) => {
      // In a platform that keeps the work, nothing is lost.
      if (platform !== null && !keepRefused) return;
      if (ended || module === null || call('TerravelUnsaved') === 0) return;
      event.preventDefault();
      event.returnValue = '';
    });
    $('Aide').addEventListener('keydown', (event) => {
      if (event.key === 'Escape' || (event.ctrlKey && event.key.toLowerCase() === 'w')) {
        event.preventDefault();
        $('Aide').hidden = true;
      }
    });
    wireModelView();
  }

  // "Alt+F4", "F1": the key, after the modifiers.
  function matchesShortcut(event, shortcut) {
    const parts = shortcut.split('+');
    const key = parts.pop();
    return event.key === key && event.altKey === parts.includes('Alt') &&
      event.ctrlKey === parts.includes('Ctrl') && event.shiftKey === parts.includes('Shift');
  }

  // A window moved by its title with the mouse or a finger; the moves are followed wherever the
  // pointer goes meanwhile. The mouse by its own events, which a press comes with even while
  // another button is held (a pointer event would then be a move).
  function wireMoving(panel) {
    const caption = panel.querySelector('.caption');
    const start = (event, moveType, endTypes) => {
      if (event.target.closest('.close') || event.button !== 0) return;
      event.preventDefault();
      const from = { x: event.clientX, y: event.clientY, left: panel.offsetLeft, top: panel.offsetTop };
      const same = (e) => e.pointerId === undefined || e.pointerId === event.pointerId;
      const move = (e) => {
        if (!same(e)) return;
        panel.style.left = from.left + (e.clientX - from.x) / scale + 'px';
        panel.style.top = Math.max(0, from.top + (e.clientY - from.y) / scale) + 'px';
      };
      const stop = (e) => {
        if (!same(e)) return;
        window.removeEventListener(moveType, move, true);
        for (const type of endTypes) window.removeEventListener(type, stop, true);
      };
      window.addEventListener(moveType, move, true);
      for (const type of endTypes) window.addEventListener(type, stop, true);
    };
    caption.addEventListener('mousedown', (event) => start(event, 'mousemove', ['mouseup']));
    caption.addEventListener('pointerdown', (event) => {
      if (event.pointerType !== 'mouse') start(event, 'pointermove', ['pointerup', 'pointercancel']);
    });
  }

  // --- Start-up: the data files into the page's file system, then the window. ---

  function decodeBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  async function start() {
    layout();
    try {
      module = await TerravelModule({
        // Handed over, so that the loader fetches nothing.
        wasmBinary: decodeBase64(TERRAVEL_WASM),
        preRun: [(m) => {
          m.FS.mkdir(kDataFolder);
          for (const [name, text] of Object.entries(TERRAVEL_DATA)) {
            m.FS.writeFile(kDataFolder + '/' + name, decodeBase64(text));
          }
        }],
      });
    } catch (e) {
      // WebAssembly with SIMD: every browser since 2023.
      document.body.append(Object.assign(document.createElement('p'), {
        className: 'noscript',
        textContent: 'Ce navigateur ne peut pas faire fonctionner Terravel : il est trop ancien. ' +
          'Ouvrez la page dans une version récente de Chrome, Edge, Firefox ou Safari.',
      }));
      return;
    }
    startLanguage();
    translatePage();
    readTable();
    fillTexts();
    addTeacherMenu();
    buildMenus();
    wireWindow();
    $('GEOLOGIE').hidden = false;
    layout();
    await run(async () => {
      await module.ccall('TerravelStart', null, [], [], { async: true });
      refresh();
    });
    performance.mark('terravel-first-frame');
    document.documentElement.dataset.ready = 'true';
    const api = findPlatformApi();
    if (api !== null) {
      platform = learningPlatform(api);
      if (platform.open()) {
        window.addEventListener('pagehide', () => platform.finish());
      } else {
        platform = null;
      }
    }
    await run(async () => {
      if (platform !== null) await startInPlatform();
      else if (!(await resumeKeptWork())) await openLink();
      await keep();
    });
  }

  // An address that ends in "#exercice=moyen-42" opens that exercise; the module tells any other
  // part after '#' that it names none.
  async function openLink() {
    // The arguments of a call cross on a small stack; no exercise's link is this long.
    const fragment = location.hash.slice(1, 1001);
    if (fragment === '') return;
    await module.ccall('TerravelOpenLink', null, ['string'], [fragment], { async: true });
    refresh();
  }

  window.addEventListener('DOMContentLoaded', start);

  return {
    setBusy, showBusy, stopSound, playWave, messageBox, askOptions, fileDialog, download,
    terminate, sounds, showStateSoFar, askLevel, question, showSolution, showComparison, openHelp,
    aboutBox, languageChanged,
    dialogueMode: () => call('TerravelCommandChecked', commandId('Dialogue1')) !== 0,
    // The table the window is built from: each command's control and where it sits.
    commands: () => commands.map(({ name, place }) => ({ name, place })),
    isRunning: () => running,
  };
})();
