// The page around the game's module: progress while the files download, the persistent data
// folder, the viewport's size for the window, first-touch audio and, with ?automation=1, the
// driver as window.onepath.send(line) -> Promise<answer line>.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const automation = params.get('automation') === '1';
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');

  // The page's own words, in the game's languages (the browser's language, or ?lang=).
  const words = {
    en: ['Loading…', 'One Path could not start. Reload the page to try again.'],
    th: ['กำลังโหลด…', 'One Path เริ่มไม่ได้ โปรดโหลดหน้านี้ใหม่เพื่อลองอีกครั้ง'],
    vi: ['Đang tải…', 'Không thể khởi động One Path. Hãy tải lại trang để thử lại.'],
    in: ['Memuat…', 'One Path tidak dapat dimulai. Muat ulang halaman untuk mencoba lagi.'],
    ms: ['Memuatkan…', 'One Path tidak dapat dimulakan. Muat semula halaman untuk mencuba lagi.'],
    pt: ['Carregando…', 'Não foi possível iniciar o One Path. Recarregue a página para tentar de novo.'],
  };
  const code = (params.get('lang') || navigator.language || 'en').toLowerCase().slice(0, 2).replace('id', 'in');
  const [loadingText, failedText] = words[code] || words.en;
  document.documentElement.lang = code === 'in' ? 'id' : code;
  status.textContent = loadingText;

  // The window is the viewport in CSS pixels; SDL multiplies by the device pixel ratio.
  const size = () => `${Math.max(1, Math.round(innerWidth))}x${Math.max(1, Math.round(innerHeight))}`;
  const args = ['--window', size()];
  if (automation) args.push('--automation');
  const lang = params.get('lang');
  if (lang) args.push('--lang', lang);

  // The data folder: IndexedDB-backed, read in before main and written back after every durable
  // write (the game asks through onepathPersist) and whenever the page is hidden or left.
  let syncing = false, again = false;
  function persist() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error('One Path: saving the data folder failed', err);
      if (again) { again = false; persist(); }
    });
  }

  // Files the first screens do not need (the CJK font) come after the start, into /late.
  async function loadLate() {
    try {
      const names = await (await fetch('late/late.json')).json();
      for (const name of names) {
        const bytes = new Uint8Array(await (await fetch('late/' + name)).arrayBuffer());
        FS.mkdirTree('/late/' + name.split('/').slice(0, -1).join('/'));
        FS.writeFile('/late/' + name, bytes);
      }
      Module.ccall('onepath_late_fonts', null, ['string'], ['/late/Fonts']);
      Module.onepathLateDone = true;
    } catch (err) {
      console.warn('One Path: the late files did not load; CJK texts stay empty', err);
    }
  }

  const pending = new Map();
  let nextId = 1;

  window.Module = {
    canvas,
    arguments: args,
    preRun: [() => {
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      addRunDependency('onepath-data');
      FS.syncfs(true, (err) => {
        if (err) console.error('One Path: reading the data folder failed', err);
        removeRunDependency('onepath-data');
      });
    }],
    onepathPersist: persist,
    onepathSaved: () => !syncing && !again,
    onepathAnswer: (id, line) => {
      const resolve = pending.get(id);
      pending.delete(id);
      if (resolve) resolve(line);
    },
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        const pct = Math.min(100, Math.round((100 * Number(m[1])) / Number(m[2])));
        fill.style.width = pct + '%';
        status.textContent = `${loadingText} ${pct} %`;
      }
    },
    onRuntimeInitialized: () => {
      fill.style.width = '100%';
      loading.classList.add('gone');
      setTimeout(() => loading.remove(), 400);
      canvas.focus();
      loadLate();
    },
    onAbort: (what) => {
      loading.classList.remove('gone');
      loading.classList.add('failed');
      status.textContent = failedText;
      console.error('One Path stopped:', what);
    },
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
  };

  if (automation) {
    window.onepath = {
      send: (line) => new Promise((resolve) => {
        const id = nextId++;
        pending.set(id, resolve);
        const call = () => Module.ccall('onepath_driver_send', null, ['number', 'string'], [id, String(line)]);
        if (Module.calledRun) call(); else (Module.onepathQueued = Module.onepathQueued || []).push(call);
      }),
    };
    const start = Module.onRuntimeInitialized;
    Module.onRuntimeInitialized = () => {
      start();
      for (const call of Module.onepathQueued || []) call();
      Module.onepathQueued = [];
    };
  }

  document.addEventListener('visibilitychange', () => { if (document.hidden && window.FS) persist(); });
  addEventListener('pagehide', () => { if (window.FS) persist(); });

  // Browsers start sound only after a gesture: resume SDL's audio context on the first touch.
  const unlock = () => {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
    if (!ctx || ctx.state === 'running') {
      for (const ev of ['touchstart', 'touchend', 'pointerdown', 'keydown']) removeEventListener(ev, unlock, true);
    }
  };
  for (const ev of ['touchstart', 'touchend', 'pointerdown', 'keydown']) addEventListener(ev, unlock, true);

  // No scrolling or zoom while the finger draws (iOS ignores touch-action on some gestures).
  const still = (e) => { if (e.touches && e.touches.length > 1) e.preventDefault(); e.preventDefault(); };
  for (const ev of ['touchmove', 'gesturestart', 'gesturechange']) document.addEventListener(ev, still, { passive: false });
  document.addEventListener('dblclick', (e) => e.preventDefault(), { passive: false });
})();
