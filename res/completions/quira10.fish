# fish completion for quira10

# The CUPS destinations as the printer option writes them, Queue,CUPS,Queue.
function __quira10_printers
    for queue in (lpstat -e 2>/dev/null)
        printf '%s,CUPS,%s\tCUPS queue\n' $queue $queue
    end
end

# The CUPS destinations by their names, as -d and -P take them.
function __quira10_queues
    for queue in (lpstat -e 2>/dev/null)
        printf '%s\tCUPS queue\n' $queue
    end
end

# The faces come from the program being completed, so that they are the ones it accepts.
function __quira10_faces
    set -l program (commandline -opc)[1]
    command $program --fonts 2>/dev/null
end

complete -c quira10 -s h -l help -d 'Show the help and exit'
complete -c quira10 -l version -d 'Show the version and exit'
complete -c quira10 -l fonts -d 'List the faces that can be chosen'
complete -c quira10 -l list -d 'Show what the window shows for FILE'
complete -c quira10 -l print -d 'Print each FILE in turn with its default layout'
complete -c quira10 -l preview-png -r -d 'Draw page PAGE as the preview does into OUT.png'
complete -c quira10 -l dpi -x -d 'With --preview-png, the image\'s dots per inch (10 to 600)'
complete -c quira10 -l printer -x -a '(__quira10_printers)' -d 'Print on this printer instead of the profile\'s'
complete -c quira10 -l candidate -x -a '1 2 3 4 5' -d 'Print with row K of the list'
complete -c quira10 -l verbose -d 'With --list, also show the printer, its page and the measure'
complete -c quira10 -l no-settings -d 'Run as if no settings were kept, and keep none'
complete -c quira10 -l body-font -x -a '(__quira10_faces)' -d 'Print the body with this face'
complete -c quira10 -l title-font -x -a '(__quira10_faces)' -d 'Print the title with this face'
complete -c quira10 -l body-style -x -a 'regular bold italic bold-italic' -d 'Style of the body font'
complete -c quira10 -l title-style -x -a 'regular bold italic bold-italic' -d 'Style of the title font'
complete -c quira10 -l columns -x -d 'Text columns per page (1 to 6)'
complete -c quira10 -l tab-size -x -d 'Distance between tab stops (1 to 60)'
complete -c quira10 -l right-margin -x -d 'Left of the first column, inches (0 to 8)'
complete -c quira10 -l top-margin -x -d 'Above the text, inches (0 to 8)'
complete -c quira10 -l proportional-tabs -d 'Keep tab-aligned columns straight'
complete -c quira10 -l no-proportional-tabs -d 'Tabs as plain tab stops'
complete -c quira10 -l lead-spaces -x -d 'Blanks that mark a tab stop (1 to 12)'
complete -c quira10 -l pad-chars -x -d 'Characters added to the longest line (0 to 24)'
complete -c quira10 -l min-points -x -d 'Smallest character height of the default layout (6 to 98)'
complete -c quira10 -l title-points -x -d 'Height of the title font (6 to 98)'
complete -c quira10 -l title -d 'Print the title line'
complete -c quira10 -l no-title -d 'Print no title line'
complete -c quira10 -l wrap -d 'Continue lines wider than the ordinary ones on the next row'
complete -c quira10 -l no-wrap -d 'Fit the longest line whole'
complete -c quira10 -l form-feeds -d 'Start a new page at each form feed'
complete -c quira10 -l no-form-feeds -d 'Print form feeds as characters'
complete -c quira10 -l line-numbers -d 'Print each line after its number'
complete -c quira10 -l no-line-numbers -d 'Print the lines without numbers'
complete -c quira10 -l title-text -x -d 'Print this text in the title line in place of the path'
complete -c quira10 -s d -x -a '(__quira10_queues)' -d 'Print on this CUPS destination'
complete -c quira10 -s P -x -a '(__quira10_queues)' -d 'Print on this CUPS destination'
complete -c quira10 -s o -l output -r -F -d 'Write the PDF to exactly this file (- for standard output)'
complete -c quira10 -l paper -x -a 'A4 Letter Legal A3 A5 Executive Tabloid' -d 'Print on this paper of the printer'
complete -c quira10 -l landscape -d 'Turn the page to landscape'
complete -c quira10 -l portrait -d 'Keep the page upright'
complete -c quira10 -s n -l copies -x -d 'Print N copies'
complete -c quira10 -l sides -x -a 'one long short' -d 'One side, or both turning on the long or short edge'
complete -c quira10 -l page-range -x -d 'Print only these pages, such as 1-3,7'
complete -c quira10 -s q -l quiet -d 'Write neither the path nor the progress'
complete -c quira10 -l fit-pages -x -d 'The layout that puts the text on N pages'
complete -c quira10 -l format -x -a 'plain tsv json' -d 'The listing for scripts'
