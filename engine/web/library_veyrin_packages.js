// The page's later asset packages (web/page/packages.js), as the game sees them: their list,
// read once at start, and asking for one to come next.
mergeInto(LibraryManager.library, {
  // [{name, bytes, files: [...]}], as JSON malloc'd in the module's heap; the caller frees it.
  veyrin_web_packages: function () {
    var later = (typeof veyrinPackages !== 'undefined' && veyrinPackages) ? veyrinPackages.later : [];
    var v = JSON.stringify(later), n = lengthBytesUTF8(v) + 1, p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  },
  veyrin_web_packages__deps: ['malloc'],
  veyrin_web_hurry: function (index) {
    if (typeof veyrinPackages !== 'undefined' && veyrinPackages) veyrinPackages.hurry(index);
  },
});
