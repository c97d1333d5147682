# bash completion for quira10

# The CUPS destinations, one a line, as lpstat names them; nothing when no scheduler answers.
_quira10_destinations() {
  lpstat -e 2>/dev/null
}

# Sets COMPREPLY to the lines of $1 that begin with the word being completed. A face such as
# "Times New Roman" must stay one word: after an opening quote readline closes it around the line as it
# stands, otherwise the line's blanks are escaped.
_quira10_offer() {
  local typed line quoted=false
  if [[ $cur == [\"\']* ]]; then
    quoted=true
    typed=${cur:1}
  else
    typed=$(dequote "$cur")
  fi
  COMPREPLY=()
  while IFS= read -r line; do
    [[ -n $line && $line == "$typed"* ]] || continue
    if $quoted; then
      COMPREPLY+=("$line")
    else
      line=$(printf '%q' "$line")
      # A comma needs no escape; the escaped form only makes a printer entry hard to read.
      COMPREPLY+=("${line//\\,/,}")
    fi
  done <<<"$1"
}

_quira10() {
  local cur prev words cword split
  _init_completion -s || return

  case $prev in
    --printer)
      # The option takes DEVICE,DRIVER,PORT; a CUPS queue is written Queue,CUPS,Queue.
      local queue queues=""
      while IFS= read -r queue; do
        [[ -n $queue ]] && queues+="$queue,CUPS,$queue"$'\n'
      done < <(_quira10_destinations)
      _quira10_offer "$queues"
      return
      ;;
    -d | -P)
      _quira10_offer "$(_quira10_destinations)"
      return
      ;;
    -o | --output)
      _filedir
      return
      ;;
    --sides)
      _quira10_offer $'one\nlong\nshort'
      return
      ;;
    --format)
      _quira10_offer $'plain\ntsv\njson'
      return
      ;;
    --paper)
      _quira10_offer $'A4\nLetter\nLegal\nA3\nA5\nExecutive\nTabloid'
      return
      ;;
    --body-font | --title-font)
      # The faces come from the program itself, the one being completed, so that they are the ones it accepts.
      _quira10_offer "$(command "${words[0]}" --fonts 2>/dev/null)"
      return
      ;;
    --body-style | --title-style)
      _quira10_offer $'regular\nbold\nitalic\nbold-italic'
      return
      ;;
    --candidate)
      _quira10_offer $'1\n2\n3\n4\n5'
      return
      ;;
    --preview-png | --dpi)
      # A page number or a resolution: nothing to offer.
      return
      ;;
    --columns | --tab-size | --right-margin | --top-margin | --lead-spaces | --pad-chars | --min-points | \
      --title-points | -n | --copies | --page-range | --fit-pages | --title-text)
      # A number: nothing to offer.
      return
      ;;
  esac
  $split && return

  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--list --print --preview-png --dpi --fonts --help --version --printer --candidate --verbose --no-settings
      --body-font --title-font --body-style --title-style --columns --tab-size --right-margin --top-margin
      --proportional-tabs --no-proportional-tabs --lead-spaces --pad-chars --min-points --title-points
      --title --no-title --wrap --no-wrap --form-feeds --no-form-feeds --line-numbers --no-line-numbers --title-text -d -P -o --output --paper --landscape --portrait -n --copies --sides --page-range
      -q --quiet --fit-pages --format' -- "$cur")
    return
  fi
  _filedir
}
complete -F _quira10 quira10
