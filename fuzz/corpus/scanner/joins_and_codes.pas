unit Consts;

{$ifdef FPC}
#define X 1
{$endif}
resourcestring
  SNoCode = 'Please select some '
    +'code in the editor.';
  SCodes = #&101#%1000010#$43#68;

implementation

procedure P; assembler;
asm
  move.w #X, d0
end;

end.
