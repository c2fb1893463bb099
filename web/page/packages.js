  // The game's files as the build packed them (scripts/web-packages.py): the title's package
  // before the game starts, the rest one by one while the player plays, the one the game asks
  // for first. What the page fetches before the worker serves it, the page keeps in the offline
  // cache itself (the worker keeps what it fetches), so no file is downloaded twice.
  var veyrinPackages = (function () {
    var list = @PACKAGES@;
    var CACHE = 'veyrin-files';
    var later = list.slice(1);
    var state = later.map(function () { return { fetching: false, arrived: false, received: 0 }; });
    var queue = later.map(function (p, i) { return i; });
    var running = 0, started = false, paused = false, retryMs = 2000;

    function keep(name, response) {
      if (!('caches' in window) || (navigator.serviceWorker && navigator.serviceWorker.controller)) return;
      caches.open(CACHE).then(function (cache) { return cache.put(name, response); }).catch(function () {});
    }
    // Fetches `name`, telling `progress` the bytes received so far; resolves to all of them.
    function fetchCounted(name, progress) {
      return fetch(name).then(function (response) {
        if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
        keep(name, response.clone());
        var reader = response.body.getReader(), chunks = [], received = 0;
        function read() {
          return reader.read().then(function (step) {
            if (step.done) return;
            chunks.push(step.value);
            received += step.value.length;
            progress(received);
            return read();
          });
        }
        return read().then(function () {
          var bytes = new Uint8Array(received), at = 0;
          chunks.forEach(function (chunk) { bytes.set(chunk, at); at += chunk.length; });
          return bytes;
        });
      });
    }
    // Puts a package's files into the game's asset folder; each file is a view of the package.
    function unpack(pkg, bytes) {
      pkg.files.forEach(function (entry) {
        var path = '/assets/' + entry[0], slash = path.lastIndexOf('/');
        Module.FS_createPath('/', path.slice(1, slash), true, true);
        Module.FS_createDataFile(path.slice(0, slash), path.slice(slash + 1),
                                 bytes.subarray(entry[1], entry[1] + entry[2]), true, true, true);
      });
    }

    function run(i) {
      var pkg = later[i], s = state[i];
      s.fetching = true;
      running++;
      fetchCounted(pkg.file, function (received) {
        s.received = received;
        Module._veyrin_package_progress(i, received);
      }).then(function (bytes) {
        unpack(pkg, bytes);
        s.arrived = true;
        retryMs = 2000;
        Module._veyrin_package_arrived(i);
      }, function (e) {
        // Offline or refused: asked again later, first in line; the game shows it coming.
        console.warn('package ' + pkg.name + ' not fetched, asking again: ' + e);
        queue.unshift(i);
        paused = true;
        setTimeout(function () { paused = false; next(); }, retryMs);
        retryMs = Math.min(retryMs * 2, 30000);
      }).then(function () {
        s.fetching = false;
        running--;
        next();
      });
    }
    // One package at a time in the background, so the one asked for next is not slowed.
    function next() {
      if (!started || paused || running > 0) return;
      while (queue.length && (state[queue[0]].arrived || state[queue[0]].fetching)) queue.shift();
      if (queue.length) run(queue.shift());
    }

    var titleBytes = null;
    return {
      list: list,
      keep: keep,
      // The title's package, fetched from the page's first moment; its bytes.
      title: function (progress) {
        if (!titleBytes) titleBytes = fetchCounted(list[0].file, progress);
        return titleBytes;
      },
      // Puts the title's package into the asset folder, once the program's file system is there.
      unpackTitle: function (bytes) { unpack(list[0], bytes); },
      // The packages after the title's, as the game registers them: their index is theirs there.
      later: later.map(function (p) {
        return { name: p.name, bytes: p.bytes, files: p.files.map(function (f) { return f[0]; }) };
      }),
      // Once the title is interactive the rest comes, one by one.
      start: function () { started = true; next(); },
      // The game asks for package `i` next: it goes first in line, and starts now beside the
      // one coming unless two are.
      hurry: function (i) {
        if (i < 0 || i >= later.length || state[i].arrived || state[i].fetching) return;
        queue = [i].concat(queue.filter(function (j) { return j !== i; }));
        if (started && !paused && running < 2) run(queue.shift());
      },
      state: function () {
        return later.map(function (p, i) {
          return { name: p.name, arrived: state[i].arrived, received: state[i].received, bytes: p.bytes };
        });
      },
    };
  })();
