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

  // The command numbers of page.cpp.
  const kCommands = {
    Sedim: 0, Plissa: 1, Casse: 2, Nivele: 3, Granite: 4, Annuler: 5, Efface: 6,
    Charger: 7, Sauver: 8, ExporterImage: 9, Importermodle: 10,
  };

  let module = null;
  let running = false;  // a command or a modal box is under way: the window takes no input
  let endAsked = false;
  let ended = false;
  let dialogue = false;
  let scale = 1;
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

  function showModal(box, onClose) {
    $('ModalLayer').hidden = false;
    box.hidden = false;
    centre(box);
    const close = box.querySelector('.caption .close');
    close.onclick = onClose;
    box.onkeydown = (event) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        onClose();
      }
    };
  }

  function hideModal(box) {
    box.hidden = true;
    box.onkeydown = null;
    if (!document.querySelector('.window.dialog:not([hidden])')) $('ModalLayer').hidden = true;
  }

  // The options dialog: made once, so that both selections last for the run.
  function askOptions(position) {
    const box = $('Geologie1');
    const group = position ? 'GranGroup' : 'OptGroup';
    $('OptGroup').hidden = position;
    $('GranGroup').hidden = !position;
    return new Promise((resolve) => {
      // However the dialog is closed, the selection counts.
      const done = () => {
        hideModal(box);
        const checked = box.querySelector(`input[name=${group}]:checked`);
        resolve(checked ? Number(checked.value) : -1);
      };
      $('OKBtn').onclick = done;
      showModal(box, done);
      box.onkeydown = (event) => {
        if (event.key === 'Escape' || event.key === 'Enter') {
          event.preventDefault();
          done();
        }
      };
      $('OKBtn').focus();
    });
  }

  function programFileName() {
    const name = decodeURIComponent(location.pathname.split('/').pop() || '');
    return name || 'terravel.html';
  }

  // A box that its OK button, its close button or Escape closes.
  function untilClosed(box, ok) {
    return new Promise((resolve) => {
      const done = () => {
        hideModal(box);
        resolve();
      };
      ok.onclick = done;
      showModal(box, done);
      ok.focus();
    });
  }

  // kind: 0 error, 1 information, 2 plain.
  function messageBox(kind, text) {
    $('MessageCaption').textContent = ['Erreur', 'Information', programFileName()][kind];
    $('MessageIcon').className = 'message-icon ' + ['error', 'information', 'none'][kind];
    $('MessageText').textContent = text;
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

  function fileDialog(id, save, title, filter, extension, initialName) {
    const box = $('FileDialog');
    $('FileTitle').textContent = title;
    $('FileOpenRow').hidden = save;
    $('FileNameRow').hidden = !save;
    const types = patterns(filter).map(([description, pattern]) => [description, pattern, extension]);
    // A picture is offered in PNG too, converted from the same picture.
    if (save && extension.toLowerCase() === 'bmp') types.push(['Image PNG', '*.png', 'png']);
    const select = $('FileType');
    select.replaceChildren(...types.map(([description, pattern], i) =>
      new Option(`${description} (${pattern})`, String(i))));
    const input = $('FileInput');
    input.value = '';
    input.accept = types.map(([, pattern]) => pattern.replace(/^\*/, '')).join(',');
    const name = $('FileName');
    name.value = lastNames.get(id) ?? initialName;
    $('FileOK').textContent = save ? 'Enregistrer' : 'Ouvrir';
    $('FileNote').textContent = save
      ? 'Le fichier est proposé en téléchargement : le navigateur le range dans son dossier de téléchargements.'
      : 'Le fichier reste sur cet ordinateur : rien n\'est envoyé.';
    const chosenName = () => {
      let typed = baseName(name.value.trim());
      if (typed === '') return null;
      // The default extension of the chosen type, for a name typed without one.
      if (!/\.[^.]*$/.test(typed)) typed += '.' + types[Number(select.value)][2];
      return typed;
    };
    const ready = () => { $('FileOK').disabled = save ? chosenName() === null : input.files.length === 0; };
    name.oninput = ready;
    input.onchange = ready;
    ready();
    return new Promise((resolve) => {
      const finish = (result) => {
        hideModal(box);
        resolve(result);
      };
      const accept = async () => {
        if (save) {
          const typed = chosenName();
          if (typed === null) return;
          lastNames.set(id, typed);
          ensureFolder(kDownloadFolder);
          finish(kDownloadFolder + '/' + typed);
          return;
        }
        const file = input.files[0];
        if (!file) return;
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
      showModal(box, () => finish(null));
      box.onkeydown = (event) => {
        if (event.key === 'Escape') { event.preventDefault(); finish(null); }
        if (event.key === 'Enter' && !$('FileOK').disabled) { event.preventDefault(); accept(); }
      };
      (save ? name : input).focus();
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
    const offer = (blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    };
    if (/\.png$/i.test(name)) {
      // The same picture as the BMP just written, which is the working picture.
      const canvas = document.createElement('canvas');
      drawPicture(canvas, 0, false);
      canvas.toBlob(offer, 'image/png');
    } else {
      offer(new Blob([bytes], { type: 'application/octet-stream' }));
    }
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

  const kHelpFile = 'GEOLOGIE.HLP';
  function openHelp() {
    const panel = $('Aide');
    const body = $('AideText');
    const root = body.shadowRoot ?? body.attachShadow({ mode: 'open' });
    // Read again at every request, as the file may have changed.
    let bytes = null;
    try { bytes = dataFile(kHelpFile); } catch (e) { bytes = null; }
    if (bytes === null) {
      root.replaceChildren(Object.assign(document.createElement('p'), {
        textContent: `Le fichier d'aide « ${kHelpFile} » est introuvable.`,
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

  function refresh(modelToo) {
    const history = [];
    const count = module.ccall('TerravelHistoryCount', 'number', [], []);
    for (let i = 0; i < count; ++i) {
      history.push(module.ccall('TerravelHistoryEntry', 'string', ['number'], [i]));
    }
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

    $('Annuler').disabled = module.ccall('TerravelUndoEnabled', 'number', [], []) === 0;

    const observe = $('Observe');
    if (!stepShown) drawPicture(observe, 0, false);
    // The model's control keeps the picture's size, whatever the model's.
    const model = $('Modele');
    if (model.width !== observe.width || model.height !== observe.height) {
      model.width = observe.width;
      model.height = observe.height;
      modelToo = true;
    }
    if (modelToo) drawPicture(model, 1, true);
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

  let stepShown = false;
  function showStep(index) {
    return run(async () => {
      // Asynchronous: a failure of the replay is shown in the error box.
      if (await module.ccall('TerravelStep', 'number', ['number'], [index], { async: true }) === 0) return;
      drawStep(index);
    });
  }

  function drawStep(index) {
    drawPicture($('Observe'), 3, false);
    const list = $('ListBox1');
    const caption = $('EtapeLegende');
    const title = document.createElement('b');
    title.textContent = `Étape ${index + 1} sur ${list.children.length} : ${list.children[index].textContent}`;
    const name = module.ccall('TerravelPrinciplePart', 'string', ['number', 'number'], [index, 0]);
    const statement = module.ccall('TerravelPrinciplePart', 'string', ['number', 'number'], [index, 1]);
    caption.replaceChildren(title, document.createElement('br'), ...(name === ''
      ? ['Cette ligne ne nomme aucun événement : elle ne change pas la coupe.']
      : [Object.assign(document.createElement('i'), { textContent: name }), ' : ' + statement]));
    caption.hidden = false;
    stepShown = true;
  }

  function leaveStep() {
    if (!stepShown) return;
    stepShown = false;
    $('EtapeLegende').hidden = true;
    drawPicture($('Observe'), 0, false);
  }

  function command(name) {
    leaveStep();
    return run(async () => {
      await module.ccall('TerravelCommand', null, ['number'], [kCommands[name]], { async: true });
      // Only an import changes the model; it is drawn then and only then.
      refresh(name === 'Importermodle');
      // The comparison, while it is open, follows the section.
      if (!$('Comparaison').hidden) await presentComparison();
    });
  }

  // --- The model view while the left button, or a finger, is held on the picture. ---

  function wireModelView() {
    const picture = $('Picture');
    const observe = $('Observe');
    const model = $('Modele');
    let held = null;  // the pointer that shows the model
    const show = (modelShown) => {
      observe.hidden = modelShown;
      model.hidden = !modelShown;
    };
    const release = () => {
      if (held === null) return;
      try { picture.releasePointerCapture(held); } catch (e) { /* already released */ }
      held = null;
      show(false);
    };
    picture.addEventListener('pointerdown', (event) => {
      // A click on a step of the history brings the current section back, and only that.
      if (stepShown) {
        event.preventDefault();
        leaveStep();
        return;
      }
      if (running || ended || event.button !== 0 || held !== null) return;
      event.preventDefault();
      held = event.pointerId;
      show(true);
      // Every later event of this pointer comes here, also outside the window.
      picture.setPointerCapture(event.pointerId);
    });
    picture.addEventListener('pointerup', release);
    picture.addEventListener('pointercancel', release);
    picture.addEventListener('lostpointercapture', release);
    // Another button released while the left one is still held: a move event tells it.
    picture.addEventListener('pointermove', (event) => {
      if (held === null || event.button <= 0) return;
      const bit = { 1: 4, 2: 2, 3: 8, 4: 16 }[event.button] ?? 0;
      if ((event.buttons & bit) === 0) release();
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

  // --- Practice: an exercise drawn in the page, the comparison with the model, the solution. ---

  function askLevel() {
    const box = $('NouvelExercice');
    return new Promise((resolve) => {
      const finish = (level) => {
        hideModal(box);
        resolve(level);
      };
      const accept = () => finish(Number(box.querySelector('input[name=NiveauGroup]:checked').value));
      $('NiveauOK').onclick = accept;
      $('NiveauAnnuler').onclick = () => finish(null);
      showModal(box, () => finish(null));
      box.onkeydown = (event) => {
        if (event.key === 'Escape') { event.preventDefault(); finish(null); }
        if (event.key === 'Enter') { event.preventDefault(); accept(); }
      };
      box.querySelector('input[name=NiveauGroup]:checked').focus();
    });
  }

  async function newExercise() {
    const level = await askLevel();
    if (level === null) return;
    leaveStep();
    // A number of five digits at most, easy to read out.
    const seed = 1 + crypto.getRandomValues(new Uint32Array(1))[0] % 99999;
    await module.ccall('TerravelNewExercise', null, ['number', 'number'], [level, seed], { async: true });
    refresh(true);
  }

  function compareWithModel() {
    return run(async () => {
      await presentComparison();
      const panel = $('Comparaison');
      panel.hidden = false;
      centre(panel);
      $('ComparaisonFermer').focus();
    });
  }

  async function presentComparison() {
    const part = (i) => module.ccall('TerravelComparisonPart', 'string', ['number'], [i]);
    // Asynchronous: a failure is shown in the error box.
    const compared = await module.ccall('TerravelCompare', 'number', [], [], { async: true }) !== 0;
    const exercise = part(0);
    $('ComparaisonExercice').hidden = exercise === '';
    $('ComparaisonExercice').textContent = exercise;
    for (const id of ['Ressemblance', 'Zone', 'Legende']) $(id).hidden = !compared;
    $('SansModele').hidden = compared;
    $('Identique').hidden = !compared || part(2) === '';
    $('Ressemblance').textContent = compared ? part(1) : '';
    const note = compared ? part(3) : '';
    $('Note').hidden = note === '';
    $('Note').textContent = note;
    // One line a sentence; one that names a step opens it in the step view.
    const steps = $('ComparaisonEtapes');
    steps.replaceChildren();
    for (let i = 0; compared && part(4 + i) !== ''; ++i) {
      const entry = module.ccall('TerravelComparisonSentenceEntry', 'number', ['number'], [i]);
      const line = document.createElement(entry < 0 ? 'span' : 'a');
      line.textContent = part(4 + i);
      if (entry >= 0) {
        line.href = '#';
        line.addEventListener('click', (event) => {
          event.preventDefault();
          showStep(entry);
        });
      }
      steps.append(line, document.createElement('br'));
    }
    steps.hidden = steps.childElementCount === 0;
    if (compared) drawPicture($('Ecarts'), 2, false);
  }

  function askYesNo() {
    const box = $('Question');
    return new Promise((resolve) => {
      const finish = (yes) => {
        hideModal(box);
        resolve(yes);
      };
      $('QuestionOui').onclick = () => finish(true);
      $('QuestionNon').onclick = () => finish(false);
      showModal(box, () => finish(false));
      $('QuestionNon').focus();
    });
  }

  async function showSolution() {
    if (module.ccall('TerravelSolutionAvailable', 'number', [], []) === 0) return;
    if (!await askYesNo()) return;
    const count = module.ccall('TerravelSolutionCount', 'number', [], []);
    const part = (i, p) => module.ccall('TerravelSolutionPart', 'string', ['number', 'number'], [i, p]);
    $('SolutionTitre').textContent = part(0, 0);
    const items = [];
    for (let i = 0; i < count; ++i) {
      const item = document.createElement('li');
      item.append(Object.assign(document.createElement('b'), { textContent: part(i, 1) }));
      // The first entry stands for the base layer the section starts from.
      if (i === 0) item.append(' (les couches de base)');
      if (part(i, 2) !== '') {
        item.append(document.createElement('br'),
                    Object.assign(document.createElement('i'), { textContent: part(i, 2) }),
                    ' : ' + part(i, 3));
      }
      items.push(item);
    }
    $('SolutionListe').replaceChildren(...items);
    await untilClosed($('Solution'), $('SolutionOK'));
  }

  // --- Menus: a table, so that a menu is one more entry. ---

  const menus = [
    { name: 'Fichier1', caption: '&Fichier', items: [
      { name: 'Charger1', caption: '&Charger', action: () => command('Charger') },
      { name: 'Sauver1', caption: '&Sauver sous ...', action: () => command('Sauver') },
      { name: 'ExporterImage1', caption: '&Exporter image', action: () => command('ExporterImage') },
      { name: 'Importermodle1', caption: '&Importer modèle', action: () => command('Importermodle') },
      { name: 'Quitter1', caption: '&Quitter', shortcut: 'Alt+F4', action: () => run(async () => end()) },
    ] },
    { name: 'Options1', caption: '&Options', items: [
      { name: 'Standard1', caption: '&Standard', checked: () => !dialogue, action: () => { dialogue = false; } },
      { name: 'Dialogue1', caption: '&Dialogue', checked: () => dialogue, action: () => { dialogue = true; } },
    ] },
    { name: 'Exercice1', caption: '&Exercice', items: [
      { name: 'Nouvelexercice1', caption: '&Nouvel exercice...', action: () => run(newExercise) },
      { name: 'Compareraumodle1', caption: '&Comparer au modèle', action: compareWithModel },
      { name: 'Voirlasolution1', caption: '&Voir la solution', action: () => run(showSolution),
        enabled: () => module.ccall('TerravelSolutionAvailable', 'number', [], []) !== 0 },
    ] },
    { name: 'N1', caption: '&?', items: [
      { name: 'Aide1', caption: '&Aide', action: openHelp },
      { name: 'Apropos1', caption: 'A &propos...', action: () => run(aboutBox) },
    ] },
  ];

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
        const text = Object.assign(document.createElement('span'), { className: 'text' });
        text.append(...captionNodes(item.caption));
        element.append(check, text);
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
    for (const name of ['Sedim', 'Plissa', 'Casse', 'Nivele', 'Granite', 'Annuler', 'Efface']) {
      $(name).addEventListener('click', () => command(name));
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
      if (event.target.parentElement === list) showStep([...list.children].indexOf(event.target));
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
        showStep(at);
      }
    });
    document.addEventListener('keydown', (event) => {
      if (event.key === 'Escape' && stepShown) leaveStep();
    });
    $('CloseBox').addEventListener('click', () => run(async () => end()));
    $('AideClose').addEventListener('click', () => { $('Aide').hidden = true; });
    for (const id of ['ComparaisonClose', 'ComparaisonFermer']) {
      $(id).addEventListener('click', () => { $('Comparaison').hidden = true; });
    }
    $('Comparaison').addEventListener('keydown', (event) => {
      if (event.key === 'Escape') $('Comparaison').hidden = true;
    });
    $('AideText').addEventListener('click', helpLinks);
    // The icon's hint, once asked for, stays for the run.
    $('ProgramIcon').addEventListener('click', () => { $('ProgramIcon').title = 'Hello !'; });
    document.addEventListener('pointerdown', wakeAudio, true);
    document.addEventListener('keydown', wakeAudio, true);
    window.addEventListener('resize', layout);
    // F1 as in every desktop program; Escape or Ctrl+W closes the help.
    document.addEventListener('keydown', (event) => {
      if (event.key === 'F1') {
        event.preventDefault();
        if (!running && !ended) openHelp();
      }
    });
    $('Aide').addEventListener('keydown', (event) => {
      if (event.key === 'Escape' || (event.ctrlKey && event.key.toLowerCase() === 'w')) {
        event.preventDefault();
        $('Aide').hidden = true;
      }
    });
    wireModelView();
  }

  // --- Start-up: the data files into the page's file system, then the window. ---

  function decodeBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  async function start() {
    buildMenus();
    wireWindow();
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
        textContent: 'Ce navigateur ne peut pas faire fonctionner Terravel : il est trop ancien. ' +
          'Ouvrez la page dans une version récente de Chrome, Edge, Firefox ou Safari.',
      }));
      return;
    }
    $('GEOLOGIE').hidden = false;
    layout();
    await run(async () => {
      await module.ccall('TerravelStart', null, [], [], { async: true });
      refresh(true);
    });
    performance.mark('terravel-first-frame');
    document.documentElement.dataset.ready = 'true';
  }

  window.addEventListener('DOMContentLoaded', start);

  return {
    setBusy, showBusy, stopSound, playWave, messageBox, askOptions, fileDialog, download,
    terminate, sounds,
    dialogueMode: () => dialogue,
    isRunning: () => running,
  };
})();
