// The editor's logic library; its parts are in the files beside this one.
